/*
 * Shows one entry in the chosen format and keeps text, tree, query match and schema verdict in
 * step with it. convert() records which text it works on, drops what was derived from the previous
 * one and starts a job; the result reaches apply(), which stores the output or error and lets
 * showState() choose what is visible. The tree comes from a second runner, so text and tree may
 * arrive in either order, and each arrival redraws. Selections travel between the views as paths,
 * since offsets in the stored JSON need not fit the reformatted text.
 */
#include "viewer/view_entry_panel.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "compare/compare_chooser.h"
#include "compare/compare_view.h"
#include "core/format_error.h"
#include "core/text/text_utils.h"
#include "editor/entry_editor_panel.h"
#include "entries/delete_entry_dialog.h"
#include "file_io.h"
#include "jobs/job_runner.h"
#include "query/match_selection.h"
#include "query/query_bar.h"
#include "query/query_result_model.h"
#include "settings/json_output_shape.h"
#include "schema/entry_schema_verdict.h"
#include "text_export.h"
#include "textview/json_syntax_view.h"
#include "theme.h"
#include "tree/json_tree_view.h"
#include "viewer/view_entry_content.h"
#include "viewer/view_entry_conversion.h"
#include "viewer/view_entry_format_bar.h"
#include "viewer/view_entry_header.h"
#include "widgets/confirm_dialog.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

namespace {

// Compares the pointers first, so an unchanged entry costs no scan of its text. Two nulls count as
// equal, a null and a text as different.
bool sameText(const std::shared_ptr<const std::string> &a, const std::shared_ptr<const std::string> &b)
{
    return a == b || (a && b && *a == *b);
}

} // namespace

// `entry` must not be null, as it is dereferenced below. The child widgets have to exist before
// convert() runs, because a small entry is converted within that call and the result goes straight
// to the format bar, query bar and content.
ViewEntryPanel::ViewEntryPanel(const AppContext &app, EntryPtr entry, QWidget *parent, ViewEntryOptions options)
    : QWidget(parent), m_app(app), m_entry(std::move(entry)), m_options(std::move(options)),
      m_jobs(new JobRunner(this, m_options.backgroundFromBytes)),
      m_treeJobs(new JobRunner(this, m_options.backgroundFromBytes))
{
    setObjectName(QStringLiteral("ViewEntryPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new ViewEntryHeader(this);
    connect(m_header->compareButton(), &QPushButton::clicked, this, &ViewEntryPanel::openCompare);
    connect(m_header->editButton(), &QPushButton::clicked, this, &ViewEntryPanel::openEditor);
    connect(m_header->deleteButton(), &QPushButton::clicked, this, &ViewEntryPanel::confirmDelete);
    column->addWidget(m_header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 20);
    body->setSpacing(14);
    // The bar gets a callback instead of a text, so what it fetches is the output at that moment,
    // not the one present at construction.
    m_formatBar = new ViewEntryFormatBar([this] { return output(); }, this);
    m_formatBar->copyButton()->setConfirmationMs(m_options.confirmationMs);
    connect(m_formatBar, &ViewEntryFormatBar::formatClicked, this, &ViewEntryPanel::chooseFormat);
    connect(m_formatBar, &ViewEntryFormatBar::exportClicked, this, &ViewEntryPanel::exportOutput);
    connect(m_formatBar, &ViewEntryFormatBar::treeModeClicked, this, &ViewEntryPanel::chooseTreeMode);
    connect(m_formatBar, &ViewEntryFormatBar::queryClicked, this, &ViewEntryPanel::openQuery);
    body->addWidget(m_formatBar);
    m_schemaVerdict = new EntrySchemaVerdict(m_app, m_options.backgroundFromBytes, this);
    connect(m_schemaVerdict, &EntrySchemaVerdict::errorChosen, this, &ViewEntryPanel::showSchemaErrorAt);
    body->addWidget(m_schemaVerdict);
    m_queryBar = new QueryBar(m_options.backgroundFromBytes, this);
    connect(m_queryBar, &QueryBar::matchChosen, this, &ViewEntryPanel::showMatch);
    body->addWidget(m_queryBar);
    auto *queryKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), this);
    // The shortcut fires only while the focus is in this panel or one of its children, so other
    // parts of the window keep Ctrl+J for themselves.
    queryKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(queryKey, &QShortcut::activated, this, &ViewEntryPanel::openQuery);
    m_content = new ViewEntryContent(this);
    connect(m_content->treeView(), &JsonTreeView::leafActivated, this, &ViewEntryPanel::showNodeAsText);
    SnackBar::setArea(m_content); // messages go over the content's foot, clear of the buttons
    body->addWidget(m_content, 1);
    column->addLayout(body, 1);

    m_header->setEntry(QString::fromStdString(m_entry->name()), m_entry->updatedAt(), m_options.clock());
    convert();
    // JSON on show (and what Copy and Export take) follows the output shape chosen.
    connect(&m_app.settings, &Settings::changed, this, [this](Settings::Key key) {
        // Other formats need no new conversion here: convert() reads the shape from the settings
        // each time, so a later switch to JSON picks up the change.
        if ((key == Settings::Key::indentation || key == Settings::Key::sortKeys) && m_format == quorvel::Format::json)
            convert();
    });
    m_schemaVerdict->check(m_entry);
}

ViewEntryPanel::~ViewEntryPanel()
{
    // The edit dialog belongs to the window; it must not outlive the entry's viewer.
    if (m_editDialog) {
        // Disconnect first: the dialog's closed signal would otherwise call setEntry() on a panel
        // that is being destroyed.
        disconnect(m_editDialog, nullptr, this, nullptr);
        m_editDialog->closeDialog();
    }
}

void ViewEntryPanel::setEntry(const EntryPtr &entry)
{
    m_entry = entry;
    m_header->setEntry(QString::fromStdString(m_entry->name()), m_entry->updatedAt(), m_options.clock());
    // The header is refreshed on each call, but the conversion is repeated only for another id or
    // text, so a mere rename leaves the output and the built tree in place.
    if (m_entry->id() != m_convertedId || !sameText(m_entry->sharedRawJson(), m_convertedJson))
        convert();
    m_schemaVerdict->check(m_entry); // also when only the schema or its choice changed
}

std::optional<QString> ViewEntryPanel::output() const
{
    // No value means that nothing is converted, which differs from an entry whose converted text
    // is empty.
    if (!m_output)
        return std::nullopt;
    return m_output->wholeText();
}

OverlayDialog *ViewEntryPanel::editDialog() const
{
    return m_editDialog;
}

void ViewEntryPanel::chooseFormat(quorvel::Format format)
{
    // m_treeMode is left alone: showsTree() ignores it for other formats, so returning to JSON
    // brings the tree back if it was chosen before.
    m_format = format;
    convert();
}

void ViewEntryPanel::chooseTreeMode(bool tree)
{
    m_treeMode = tree;
    // The tree is built on first demand and then kept. A failed build is not repeated on each
    // switch either, because m_treeError stays set until convert() clears it.
    if (showsTree() && !m_tree && !m_treeError)
        buildTree();
    showState();
    showChosenMatch();
}

void ViewEntryPanel::buildTree()
{
    // The job holds its own reference to the text, so it stays valid when m_convertedJson is
    // replaced during the build.
    const std::shared_ptr<const std::string> json = m_convertedJson;
    m_tree.reset();
    m_treeError.reset();
    m_treeJobs->runLatest<JsonTreeDocumentPtr>(
        qsizetype(json->size()),
        [json] { return std::make_shared<const JsonTreeDocument>(json); },
        [this](JobResult<JsonTreeDocumentPtr> built) {
            if (built)
                m_tree = std::move(*built);
            else
                m_treeError = built.error().message;
            showState();
            // The user may have gone back to text or to another format during the build; the tree
            // is then kept for later and the selection is not touched.
            if (showsTree())
                showChosenMatch();
        });
}

void ViewEntryPanel::convert()
{
    // Recorded before the work starts, so that a setEntry() with the same text during a running
    // conversion does not start it again.
    m_convertedId = m_entry->id();
    m_convertedJson = m_entry->sharedRawJson();
    m_tree.reset();
    m_treeError.reset();
    // A node id has meaning only in the tree it came from, and that tree was just dropped.
    m_pendingTextNode.reset();
    // A build still running for the previous text must not deliver its tree after the reset above,
    // even when the new state needs no tree.
    m_treeJobs->supersede();
    m_queryBar->setDocument(m_convertedJson);
    if (showsTree())
        buildTree();
    // The worker holds only the immutable JSON text.
    const std::shared_ptr<const std::string> json = m_convertedJson;
    const quorvel::Format format = m_format;
    const quorvel::JsonWriteOptions shape = jsonOutputShape(m_app.settings);
    // The editor that saved the entry may have left its preview of the same text.
    if (format == quorvel::Format::json && shape == quorvel::JsonWriteOptions{}) {
        if (PreparedTextPtr ready = m_app.state.takePreparedJson(json)) {
            // An earlier conversion may still be running, and its late result would overwrite the
            // output applied here.
            m_jobs->supersede();
            ViewConversion conversion;
            conversion.output = std::move(ready);
            apply(std::move(conversion));
            return;
        }
    }
    const bool later = m_jobs->runLatest<ViewConversion>(
        qsizetype(json->size()), [json, format, shape] { return convertForView(json, format, shape); },
        [this](JobResult<ViewConversion> result) {
            if (result) {
                apply(std::move(*result));
                return;
            }
            ViewConversion failed;
            // Running out of memory gets a message of its own that names the cause in the user's
            // terms; other failures show the converter's message.
            failed.error = result.error().outOfMemory
                               ? QStringLiteral("Out of memory: the entry is too large to show in this format.")
                               : result.error().message;
            apply(std::move(failed));
        });
    // Only a deferred job enters the converting state. When the job ran at once, apply() has
    // already stored its result, and these resets would wipe it. Dropping the old output also
    // disables the actions until the new one arrives.
    if (later) {
        m_converting = true;
        m_output.reset();
        m_error.reset();
        showState();
    }
}

void ViewEntryPanel::apply(ViewConversion result)
{
    m_converting = false;
    m_output = std::move(result.output);
    m_error = std::move(result.error);
    showState();
    // A node chosen in the tree while the text was being converted is selected now, provided the
    // text is on show. The request is dropped in either case, so it cannot surface after a later
    // conversion.
    if (m_pendingTextNode && m_output && !showsTree())
        selectNodeInText(*m_pendingTextNode);
    m_pendingTextNode.reset();
    // Emitted last, so that a listener finds the output, the error and the view already up to
    // date.
    emit converted();
}

void ViewEntryPanel::openQuery()
{
    // The shortcut is active in every format, but queries run on JSON only.
    if (m_format != quorvel::Format::json)
        return;
    m_queryBar->setDocument(m_convertedJson);
    m_queryBar->openBar();
}

void ViewEntryPanel::showMatch(int row)
{
    const std::vector<quorvel::query::PathElement> path = m_queryBar->model()->pathOf(row);
    if (!showsTree()) {
        selectInText(path);
        return;
    }
    // Without a tree there is nothing to select yet; buildTree() calls showChosenMatch() once the
    // tree is there.
    if (m_tree)
        selectMatchInTree(m_content->treeView(), *m_tree, path);
}

// The match chosen in the query bar stays selected when the user switches between Text and Tree.
void ViewEntryPanel::showChosenMatch()
{
    const QModelIndex chosen = m_queryBar->matchList()->currentIndex();
    // Visibility is asked relative to this panel, so an open query bar counts even while the panel
    // itself is hidden.
    if (m_queryBar->isVisibleTo(this) && chosen.isValid())
        showMatch(chosen.row());
}

void ViewEntryPanel::showNodeAsText(quorvel::tree::JsonTree::NodeId node)
{
    if (!m_tree)
        return;
    // Switch before selecting: chooseTreeMode() may select the current query match, and the node's
    // own selection has to come after it.
    chooseTreeMode(false);
    if (m_output)
        selectNodeInText(node);
    else
        m_pendingTextNode = node; // the text is still being converted
    m_content->jsonView()->setFocus(Qt::OtherFocusReason);
}

void ViewEntryPanel::selectNodeInText(quorvel::tree::JsonTree::NodeId node)
{
    // The tree indexes the stored JSON, while the text on screen may have other indentation or key
    // order. The node is therefore turned into a path, which is looked up again in the index of
    // the shown text.
    if (m_tree)
        m_tree->tree().withPath(node,
                                [this](std::span<const quorvel::query::PathElement> path) { selectInText(path); });
}

void ViewEntryPanel::showSchemaErrorAt(const std::vector<SchemaPathStep> &path, bool focus)
{
    // The path refers to the JSON, so both the format and the text mode are switched, each only
    // when needed, to spare a conversion or a redraw.
    if (m_format != quorvel::Format::json)
        chooseFormat(quorvel::Format::json);
    if (m_treeMode)
        chooseTreeMode(false);
    std::vector<quorvel::query::PathElement> steps;
    steps.reserve(path.size());
    for (const SchemaPathStep &step : path)
        steps.push_back({step.name, step.index, step.isIndex});
    selectInText(steps);
    if (focus)
        m_content->jsonView()->setFocus(Qt::OtherFocusReason);
}

void ViewEntryPanel::selectInText(std::span<const quorvel::query::PathElement> path)
{
    // Does nothing when the shown text has no index: no output yet, output that is not
    // highlighted, or text that does not parse.
    if (const JsonTreeDocumentPtr index = shownTextIndex())
        selectMatchInText(m_content->jsonView(), *index, path);
}

// Built on first use and cached per output object. m_shownTextIndexOf keeps that output alive, so
// a new output cannot reuse its address and be mistaken for it. A failed parse is cached too, as a
// null index, and is not tried again for the same output.
JsonTreeDocumentPtr ViewEntryPanel::shownTextIndex()
{
    if (!m_output || !m_output->highlighted)
        return nullptr;
    if (m_shownTextIndexOf != m_output) {
        m_shownTextIndexOf = m_output;
        m_shownTextIndex.reset();
        // When the stored JSON already has the output's exact text, the tree's index fits and a
        // second parse is saved. The cheap pointer test comes before the full comparison.
        if (m_tree && (m_tree->sharedText() == m_output->utf8 || m_tree->text() == *m_output->utf8)) {
            m_shownTextIndex = m_tree;
        } else {
            try {
                m_shownTextIndex = std::make_shared<const JsonTreeDocument>(m_output->utf8);
            } catch (const quorvel::FormatError &) {
                // Not JSON: nothing to select.
            }
        }
    }
    return m_shownTextIndex;
}

void ViewEntryPanel::showState()
{
    if (m_format != quorvel::Format::json && m_queryBar->isVisibleTo(this))
        m_queryBar->closeBar();
    m_formatBar->setFormat(m_format);
    m_formatBar->setTreeMode(m_treeMode, m_format == quorvel::Format::json);
    // The actions depend on the converted text, not on the tree, so they work in tree mode as soon
    // as the text is ready.
    m_formatBar->setActionsEnabled(m_output != nullptr);
    m_formatBar->setSaved(m_saved);
    // The order decides what wins. A failed conversion hides even a finished tree, and in tree
    // mode a finished text does not replace the progress indicator while the tree is being built.
    if (m_error)
        m_content->showError(*m_error);
    else if (showsTree() && m_treeError)
        m_content->showError(*m_treeError);
    else if (showsTree() && m_tree)
        m_content->showTree(m_tree);
    else if (showsTree())
        m_content->showProgress();
    else if (m_output)
        m_content->showOutput(m_output);
    else
        m_content->showProgress();
}

void ViewEntryPanel::exportOutput()
{
    if (!m_output)
        return;
    exportText(this, m_app, m_format, QString::fromStdString(m_entry->name()), SharedText(m_output->utf8), [this] {
        // Kept in a member as well as in the bar, because showState() sets the bar again from
        // m_saved on each redraw.
        m_saved = true;
        m_formatBar->setSaved(true);
        // With this panel as its context, the timer's callback is dropped if the panel is
        // destroyed first.
        QTimer::singleShot(m_options.confirmationMs, this, [this] {
            m_saved = false;
            m_formatBar->setSaved(false);
        });
    });
}

void ViewEntryPanel::openEditor()
{
    // One edit dialog at a time; the QPointer turns null when the dialog is destroyed, which
    // allows the next one.
    if (m_editDialog)
        return;
    // The editor changes this very entry and saves it; the right pane then hands the entry back
    // to this panel, which shows the new name and converts the new content.
    auto dialog = std::make_shared<QPointer<OverlayDialog>>();
    // The editor needs its closing callback before the dialog exists, so both share a holder that
    // is filled after OverlayDialog::open(). The QPointer inside makes the callback harmless once
    // the dialog is gone.
    auto *editor = new EntryEditorPanel(m_app, m_entry, [dialog] {
        if (*dialog)
            (*dialog)->closeDialog();
    });
    OverlayOptions options;
    options.maxSize = kEditDialogSize;
    options.fill = true;
    options.closeOnScrimClick = false; // a stray click must not throw away the edit
    // Escape works as Cancel: it asks before unsaved changes are dropped.
    options.mayClose = [editor = QPointer<EntryEditorPanel>(editor)] {
        if (editor)
            editor->cancel();
        // Refuses for as long as the editor exists, leaving the closing to the editor's own
        // callback. The pointer is read again here because cancel() may have ended the editor.
        return !editor;
    };
    *dialog = OverlayDialog::open(this, editor, options);
    m_editDialog = *dialog;
    // A save whose write failed sends no change notification, yet the entry has its new name
    // and content in memory: show what it holds once the dialog is gone.
    connect(m_editDialog, &OverlayDialog::closed, this, [this] { setEntry(m_entry); });
}

void ViewEntryPanel::confirmDelete()
{
    openDeleteEntryDialog(this, m_app.state, m_entry);
}

void ViewEntryPanel::openCompare()
{
    const QPointer<ViewEntryPanel> self(this);
    // The left side is fixed before the chooser opens, and it is the stored JSON whatever format
    // is on show.
    CompareSide left{QString::fromStdString(m_entry->name()), m_entry->sharedRawJson(), quorvel::Format::json};
    CompareChooser::openDialog(this, m_app, m_entry, [self, left](CompareSide right) {
        // The choice comes back later, when this panel may already have been destroyed.
        if (self)
            CompareView::openDialog(self, self->m_app, left, std::move(right), CompareMode::data);
    });
}
