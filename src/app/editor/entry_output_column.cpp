/*
 * Shows the result of a run and offers what can be done with it: copy, export, save, view as tree
 * or text, query. An outcome enters through showOutcome, which picks the page, sets the buttons
 * and passes JSON output on to the query bar. User actions leave as signals, apart from querying,
 * which stays here: a chosen match is selected in whichever view is showing. Work tied to one
 * output, such as the text index, is made only when needed and recognised by comparing pointers to
 * the prepared output, so a new output needs a new object.
 */
#include "editor/entry_output_column.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/format_error.h"
#include "editor/entry_editor_jobs.h"
#include "editor/entry_editor_style.h"
#include "icons.h"
#include "jobs/large_text.h"
#include "query/match_selection.h"
#include "query/query_bar.h"
#include "query/query_result_model.h"
#include "textview/json_syntax_view.h"
#include "textview/plain_text_view.h"
#include "theme.h"
#include "tree/json_output_tree.h"
#include "tree/json_tree_view.h"
#include "tree/tree_text_switch.h"
#include "widgets/badge.h"
#include "widgets/busy_indicator.h"
#include "widgets/buttons.h"
#include "widgets/chip.h"
#include "widgets/flow_layout.h"
#include "widgets/snack_bar.h"
#include "widgets/two_part_row.h"

using namespace entry_editor;
using quorvel::Format;

namespace {

// The button's resting label and icon, used when it is built and again when setExported takes the
// confirmation back.
const QString kExport = QStringLiteral("Export");
const QString kExportIcon = QStringLiteral("download");

// What the output box shows before there is any output.
QWidget *outputPlaceholder(QWidget *parent)
{
    auto *placeholder = new QWidget(parent);
    auto *column = new QVBoxLayout(placeholder);
    column->addStretch(1);
    auto *icon = new QLabel(placeholder);
    icon->setPixmap(icons::pixmap(QStringLiteral("preview"), theme::color::borderStrong, 40));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *text = new QLabel(QStringLiteral("Press the button above to convert"), placeholder);
    text->setObjectName(QStringLiteral("outputPlaceholder"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::color::textFaint)));
    column->addWidget(text);
    column->addStretch(1);
    return placeholder;
}

} // namespace

EntryOutputColumn::EntryOutputColumn(CopyButton::TextSource copyText, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The build order matters: the output label copies its height from the format row, and the
    // actions row places the switch of the tree that the output box creates. Swapping either pair
    // would read a null member.
    column->addWidget(buildOutputFormatRow());
    column->addWidget(buildOutputLabel());
    m_queryBar = new QueryBar(kLargeText, this);
    connect(m_queryBar, &QueryBar::matchChosen, this, &EntryOutputColumn::showMatch);
    column->addWidget(m_queryBar);
    column->addWidget(buildOutputBox(), 1);
    column->addWidget(buildActions(std::move(copyText)));
}

// "Output format:" and a chip per format, for a JSON source.
QWidget *EntryOutputColumn::buildOutputFormatRow()
{
    auto *chips = new QWidget(this);
    auto *chipRow = new FlowLayout(chips, 6);
    chipRow->setRowAlignment(Qt::AlignLeft);
    for (const FormatRow &format : formatRows()) {
        auto *chip = new Chip(format.icon, format.label, theme::color::primary, chips);
        chip->setObjectName(QStringLiteral("outputChip:") + format.label);
        // The format is captured by value and only reported; showOutcome sets the checked chip
        // once the format is in force.
        connect(chip, &Chip::clicked, this, [this, f = format.format] { emit outputFormatChosen(f); });
        m_outputChips.append(chip);
        chipRow->addWidget(chip);
    }
    m_outputFormatRow = new TwoPartRow(caption(QStringLiteral("Output format:"), this), chips, Qt::AlignLeft, this);
    return m_outputFormatRow;
}

// "JSON output", for the other sources, as high as the format row it stands for.
QWidget *EntryOutputColumn::buildOutputLabel()
{
    m_outputLabel = new QWidget(this);
    auto *label = new Badge(QStringLiteral("data_object"), QStringLiteral("JSON output"), blueStyle(), m_outputLabel);
    label->setProperty("editorRole", QStringLiteral("outputLabel"));
    auto *labelRow = new QHBoxLayout(m_outputLabel);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->addWidget(label);
    labelRow->addStretch(1);
    // A fixed height keeps the output box from moving when the source changes between JSON and
    // another format, as one row then replaces the other.
    m_outputLabel->setFixedHeight(m_outputFormatRow->sizeHint().height());
    return m_outputLabel;
}

// The placeholder, the JSON view, the plain view or the tree, with the busy indicator over them.
QWidget *EntryOutputColumn::buildOutputBox()
{
    m_outputBox = new QWidget(this);
    m_outputBox->setObjectName(QStringLiteral("outputBox"));
    // Messages go over the output's foot, clear of the buttons.
    SnackBar::setArea(m_outputBox);
    m_outputBox->setAttribute(Qt::WA_StyledBackground);
    m_outputBox->setStyleSheet(
        QStringLiteral("#outputBox { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(theme::css(theme::color::surfaceMuted), theme::css(theme::color::border))
            .arg(theme::radius::medium));
    auto *grid = new QGridLayout(m_outputBox);
    grid->setContentsMargins(1, 1, 1, 1);
    m_outputPages = new QStackedWidget(m_outputBox);
    // The placeholder must be added first: showOutcome and setBusy address it as page 0.
    m_outputPages->addWidget(outputPlaceholder(m_outputPages));
    m_jsonView = new JsonSyntaxView(m_outputPages);
    m_jsonView->setPadding(14, 12);
    m_jsonView->setAccessibleName(QStringLiteral("Output"));
    m_outputPages->addWidget(m_jsonView);
    m_plainView = new PlainTextView(m_outputPages);
    m_plainView->setPadding(14, 12);
    m_plainView->setAccessibleName(QStringLiteral("Output"));
    m_outputPages->addWidget(m_plainView);
    // A JSON output can also be shown as a tree; its switch sits beside Copy.
    m_outputTree = new JsonOutputTree(this, m_outputPages);
    m_outputPages->addWidget(m_outputTree->treeView());
    grid->addWidget(m_outputPages, 0, 0);

    m_busy = new BusyIndicator(m_outputBox);
    m_busy->hide();
    // Sharing cell 0,0 with the pages lays the indicator over them, and being created later puts
    // it on top.
    grid->addWidget(m_busy, 0, 0, Qt::AlignCenter);
    return m_outputBox;
}

// Copy, Export and the Tree / Text switch on the left, wrapping in a narrow column, and Save on
// the right; in a narrow column Save goes under them.
QWidget *EntryOutputColumn::buildActions(CopyButton::TextSource copyText)
{
    m_copyButton = new CopyButton(QStringLiteral("Copy to Clipboard"), {}, std::move(copyText), this);
    m_copyButton->setObjectName(QStringLiteral("copyButton"));
    auto *lead = new QWidget(this);
    auto *leadRow = new FlowLayout(lead, 8);
    leadRow->setRowAlignment(Qt::AlignLeft);
    leadRow->addWidget(m_copyButton);
    m_exportButton = makeOutlinedButton(kExportIcon, kExport, theme::color::success, lead);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setToolTip(QStringLiteral("Save the output to a file"));
    m_exportButton->setAccessibleName(QStringLiteral("Export"));
    connect(m_exportButton, &QPushButton::clicked, this, &EntryOutputColumn::exportClicked);
    leadRow->addWidget(m_exportButton);
    leadRow->addWidget(m_outputTree->treeSwitch());
    m_queryButton = makeIconButton(QStringLiteral("manage_search"), QStringLiteral("Query with JSONPath (Ctrl+J)"),
                                   theme::color::primary, theme::color::surfaceHover, lead, 20);
    m_queryButton->setObjectName(QStringLiteral("queryButton"));
    m_queryButton->setAccessibleName(QStringLiteral("Query"));
    m_queryButton->hide();
    connect(m_queryButton, &QToolButton::clicked, this, &EntryOutputColumn::openQuery);
    leadRow->addWidget(m_queryButton);
    // A match is selected only in the view that shows at the time, so after a switch between tree
    // and text the chosen one has to be selected again in the other view.
    connect(m_outputTree, &JsonOutputTree::treeShown, this, &EntryOutputColumn::showChosenMatch);
    m_saveButton =
        makeFilledButton(QStringLiteral("save"), QStringLiteral("Save as JSON"), theme::color::primary, this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setToolTip(QStringLiteral("Ctrl+S"));
    // Setting a style sheet replaces the whole of the old one, so the base button style is
    // repeated here with the heavier weight appended.
    m_saveButton->setStyleSheet(theme::filledButtonStyle(theme::color::primary) +
                                QStringLiteral("QPushButton { font-weight: 700; }"));
    connect(m_saveButton, &QPushButton::clicked, this, &EntryOutputColumn::saveClicked);
    return new TwoPartRow(lead, m_saveButton, Qt::AlignRight, this);
}

void EntryOutputColumn::setExported(bool exported)
{
    // The confirmation colours label, icon and outline alike, as the viewer's Export does.
    const QColor ink = exported ? theme::color::confirmed : theme::color::success;
    m_exportButton->setText(exported ? QStringLiteral("Saved!") : kExport);
    // Called with false this restores the label, icon and colours of the resting button. No timer
    // runs here: the confirmation stays until the caller takes it back.
    m_exportButton->setStyleSheet(exported ? theme::outlinedButtonStyle(ink, ink) : theme::outlinedButtonStyle(ink));
    setButtonIcon(m_exportButton, exported ? QStringLiteral("check") : kExportIcon, ink);
}

void EntryOutputColumn::showOutcome(const RunOutcome &outcome, Format source, Format outputFormat)
{
    const bool jsonSource = source == Format::json;
    m_outputFormatRow->setVisible(jsonSource);
    m_outputLabel->setVisible(!jsonSource);
    // Chips were appended in the order of formatRows(), so chip i stands for row i and exactly the
    // chip of the output format ends up checked.
    for (qsizetype i = 0; i < m_outputChips.size(); ++i)
        m_outputChips[i]->setChecked(formatRows()[std::size_t(i)].format == outputFormat);

    // The tree gets its output, or null when there is none or it is not JSON, before showsTree is
    // asked below, so that the page is chosen for this outcome and not the previous one.
    m_outputTree->setOutput(outcome.output && outcome.outputIsJson ? outcome.preparedOutput : nullptr);
    if (!outcome.output) {
        m_outputPages->setCurrentIndex(0);
    } else if (m_outputTree->showsTree()) {
        m_outputPages->setCurrentWidget(m_outputTree->treeView());
    } else {
        // The cast gives both branches a common type, as the two views are different classes.
        ReadOnlyTextView *view = outcome.outputIsJson ? static_cast<ReadOnlyTextView *>(m_jsonView) : m_plainView;
        // Pointers are compared, not texts: showing the same outcome again, for instance after a
        // mere change of chips, leaves the view's text untouched.
        if (view->preparedText() != outcome.preparedOutput)
            view->setPreparedText(outcome.preparedOutput);
        m_outputPages->setCurrentWidget(view);
    }
    m_copyButton->setEnabled(outcome.output.has_value());
    m_exportButton->setEnabled(outcome.output.has_value());

    // Set only for JSON output, this pointer decides whether querying is possible: it shows the
    // Query button and guards openQuery and showMatch.
    m_json = outcome.output && outcome.outputIsJson ? outcome.preparedOutput : nullptr;
    m_queryButton->setVisible(m_json != nullptr);
    // Visibility is asked relative to this column, so an open bar counts as open even while the
    // column itself is hidden. A closed bar is not given the new document: if three outcomes
    // arrive while it is closed, openQuery hands over just the third.
    if (!m_queryBar->isVisibleTo(this))
        return;
    if (!m_json) {
        m_queryBar->closeBar();
        return;
    }
    // The document goes in before the match is shown again, so that the row is looked up in
    // results for the new output.
    updateQueryDocument();
    showChosenMatch();
}

void EntryOutputColumn::openQuery()
{
    // Without JSON output the call does nothing, so it can be made whatever the panel shows.
    if (!m_json)
        return;
    updateQueryDocument();
    m_queryBar->openBar();
}

void EntryOutputColumn::updateQueryDocument()
{
    // The bar receives a document once per output; reopening it on an unchanged output does not
    // set the same one again.
    if (m_queryTextOf == m_json)
        return;
    m_queryTextOf = m_json;
    m_queryBar->setDocument(m_json ? m_json->utf8 : nullptr);
}

void EntryOutputColumn::showMatch(int row)
{
    if (!m_json)
        return;
    // The path leads from the document's root to the match, so the same path serves the tree and
    // the text.
    const std::vector<quorvel::query::PathElement> path = m_queryBar->model()->pathOf(row);
    if (m_outputTree->showsTree()) {
        // While the tree has no document yet, nothing is selected.
        if (const JsonTreeDocumentPtr &tree = m_outputTree->treeView()->model()->document())
            selectMatchInTree(m_outputTree->treeView(), *tree, path);
        return;
    }
    if (m_textIndexOf != m_json) {
        // Finding a path in the text needs a parsed index, built at the first match chosen in the
        // text view and kept for later ones. The output is noted before parsing, so a text that
        // fails is tried once: the second choice finds the pointers equal, the index null, and
        // selects nothing.
        m_textIndexOf = m_json;
        // The old index is dropped first; if parsing fails, positions from the previous output
        // must not be applied to the new text.
        m_textIndex.reset();
        try {
            m_textIndex = std::make_shared<const JsonTreeDocument>(m_json->utf8);
        } catch (const quorvel::FormatError &) {
            // Not JSON after all: nothing to select.
        }
    }
    if (m_textIndex)
        selectMatchInText(m_jsonView, *m_textIndex, path);
}

void EntryOutputColumn::showChosenMatch()
{
    // With no current row the index is invalid and any existing selection in the view is left
    // alone.
    const QModelIndex chosen = m_queryBar->matchList()->currentIndex();
    if (m_queryBar->isVisibleTo(this) && chosen.isValid())
        showMatch(chosen.row());
}

void EntryOutputColumn::setBusy(bool busy)
{
    m_busy->setVisible(busy);
    // The empty box's invitation to press the button is not for now: the indicator shows alone.
    m_outputPages->widget(0)->setVisible(!busy && m_outputPages->currentIndex() == 0);
}
