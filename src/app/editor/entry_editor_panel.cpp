#include "editor/entry_editor_panel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "compare/compare_view.h"
#include "editor/code_editor.h"
#include "editor/discard_changes_dialog.h"
#include "editor/encoding_choice_dialog.h"
#include "editor/entry_editor_style.h"
#include "editor/entry_output_column.h"
#include "editor/entry_source_column.h"
#include "editor/entry_status_area.h"
#include "editor/json_lines_array.h"
#include "editor/json_lines_question.h"
#include "editor/read_only_source.h"
#include "editor/source_format_strip.h"
#include "editor/yaml_documents_question.h"
#include "file_io.h"
#include "icons.h"
#include "jobs/job_runner.h"
#include "jobs/utf8_text.h"
#include "schema/editor_schema_job.h"
#include "schema/schema_chooser.h"
#include "schema/schema_verdict_view.h"
#include "settings/json_output_shape.h"
#include "text_export.h"
#include "textview/read_only_text_view.h"
#include "theme.h"
#include "tree/json_output_tree.h"
#include "widgets/busy_indicator.h"
#include "widgets/buttons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

namespace {

using quorvel::Format;

enum SnackColour {
    snackError = int(SnackKind::error),
    snackWarning = int(SnackKind::warning),
    snackSuccess = int(SnackKind::success)
};

} // namespace

EntryEditorPanel::EntryEditorPanel(const AppContext &app, EntryPtr entry, std::function<void()> onClose,
                                   QWidget *parent)
    : QWidget(parent), m_app(app), m_entry(std::move(entry)), m_onClose(std::move(onClose)), m_jobs(new JobRunner(this))
{
    setObjectName(QStringLiteral("EntryEditorPanel"));
    connect(m_jobs, &JobRunner::runningChanged, this, &EntryEditorPanel::updateBusy);
    buildScreen();
    addShortcuts();
    if (m_entry)
        loadEntry();
    else
        render();
}

EntryEditorPanel::~EntryEditorPanel() = default;

void EntryEditorPanel::setCopyConfirmationMs(int ms)
{
    m_outputColumn->copyButton()->setConfirmationMs(ms);
    m_copyConfirmationMs = ms;
}

JsonOutputTree *EntryEditorPanel::outputTree() const
{
    return m_outputColumn->outputTree();
}

void EntryEditorPanel::loadEntry()
{
    m_nameField->setText(QString::fromStdString(m_entry->name()));
    const QString rawJson = QString::fromStdString(m_entry->rawJson());
    m_savedText = SavedText{m_nameField->text(), rawJson};
    if (rawJson.size() >= kLargeText)
        m_editor->replaceText(rawJson, CodeEditor::CaretPlace::start);
    else
        m_editor->setPlainText(rawJson); // nothing to undo back to
    render();
    // A saved entry holds pretty JSON: the editor opens with "Valid JSON" and its preview.
    process();
}

// --- Screen ---------------------------------------------------------------------------------

void EntryEditorPanel::buildScreen()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    m_sourceStrip = new SourceFormatStrip(this);
    connect(m_sourceStrip, &SourceFormatStrip::sourceChosen, this, &EntryEditorPanel::switchSource);
    column->addWidget(m_sourceStrip);

    // The divider between the source and output columns can be dragged; where the user leaves
    // it is remembered. The columns are made inside the splitter: moved into it once built, every
    // styled widget in them would be styled again (a third of the panel's cost to build).
    auto *body = new QHBoxLayout;
    body->setContentsMargins(20, 16, 20, 16);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("editorSplit"));
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(20);

    // The source column with the status under it, beside the output column.
    auto *left = new QWidget(m_split);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(10);
    m_sourceColumn = new EntrySourceColumn(left);
    m_editor = m_sourceColumn->editor();
    m_nameField = m_sourceColumn->nameField();
    leftColumn->addWidget(m_sourceColumn, 1);
    m_status = new EntryStatusArea(m_editor, left);
    addSchemaPieces(leftColumn);
    m_outputColumn = new EntryOutputColumn([this] { return output(); }, m_split);
    m_split->addWidget(left);
    m_split->addWidget(m_outputColumn);
    applyEditorShare();
    m_split->handle(1)->setToolTip(QStringLiteral("Drag to share the width between the source and the output"));
    m_split->handle(1)->setAccessibleName(QStringLiteral("Divider between source and output"));
    connect(m_split, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = m_split->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (total > 0)
            m_app.settings.setEditorShare(sizes.value(0) * 1000 / total);
    });
    body->addWidget(m_split);
    column->addLayout(body, 1);

    connect(m_sourceColumn, &EntrySourceColumn::importClicked, this, &EntryEditorPanel::importFile);
    connect(m_sourceColumn, &EntrySourceColumn::recentFileChosen, this, &EntryEditorPanel::importPath);
    m_sourceColumn->setRecentFiles(m_app.settings.recentFiles());
    connect(&m_app.settings, &Settings::changed, this, [this](Settings::Key key) {
        if (key == Settings::Key::recentFiles)
            m_sourceColumn->setRecentFiles(m_app.settings.recentFiles());
        // A JSON output on show takes the new shape.
        else if ((key == Settings::Key::indentation || key == Settings::Key::sortKeys) && m_outcome.outputIsJson)
            process();
    });
    connect(m_sourceColumn, &EntrySourceColumn::autoFixClicked, this, &EntryEditorPanel::autoFix);
    connect(m_sourceColumn, &EntrySourceColumn::actionClicked, this, &EntryEditorPanel::process);
    connect(m_sourceColumn, &EntrySourceColumn::formatToEditClicked, this, &EntryEditorPanel::formatToEdit);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_status->showErrorContext(m_outcome.validation); });
    // An edit ends the offer of the last auto-fix's repairs (a large text going in is not one).
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_editor->filling())
            clearRepairs();
    });
    connect(m_editor, &CodeEditor::fileDropped, this, &EntryEditorPanel::importPath);
    connect(m_sourceColumn->readOnlySource(), &ReadOnlySource::editRequested, this,
            &EntryEditorPanel::editReadOnlySource);
    connect(m_editor, &CodeEditor::fillingChanged, this, &EntryEditorPanel::updateBusy);
    connect(m_status, &EntryStatusArea::errorActivated, this, [this] {
        showErrorInEditor();
        m_editor->setFocus(Qt::MouseFocusReason);
    });
    connect(m_status, &EntryStatusArea::repairChosen, this, &EntryEditorPanel::goToRepair);
    connect(m_status, &EntryStatusArea::warningChosen, this, &EntryEditorPanel::goToWarning);
    connect(m_status, &EntryStatusArea::showChangesClicked, this, [this] {
        CompareView::openDialog(this, m_app, {QStringLiteral("Before Auto-fix"), m_preFixText.utf8(), quorvel::Format::json},
                                {QStringLiteral("After Auto-fix"), sourceText().utf8(), quorvel::Format::json},
                                CompareMode::text);
    });
    connect(m_outputColumn, &EntryOutputColumn::outputFormatChosen, this, &EntryEditorPanel::chooseOutputFormat);
    connect(m_outputColumn, &EntryOutputColumn::saveClicked, this, &EntryEditorPanel::save);
    connect(m_outputColumn, &EntryOutputColumn::exportClicked, this, &EntryEditorPanel::exportOutput);
    connect(m_outputColumn->outputTree(), &JsonOutputTree::changed, this, &EntryEditorPanel::render);
    connect(m_outputColumn->busyIndicator(), &BusyIndicator::cancelClicked, this, &EntryEditorPanel::cancelOpen);
}

// The remembered share of the width; applied again once the panel is laid out at its real width
// (before that, the output column's minimum width would skew it).
void EntryEditorPanel::applyEditorShare()
{
    const int share = m_app.settings.editorShare();
    const int width = m_split->width() - m_split->handleWidth();
    m_split->setSizes({width * share / 1000, width - width * share / 1000});
}

void EntryEditorPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_splitShown) {
        m_splitShown = true;
        applyEditorShare();
    }
}

void EntryEditorPanel::addShortcuts()
{
    auto *runAction = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this, this, &EntryEditorPanel::process);
    runAction->setContext(Qt::WidgetWithChildrenShortcut);
    auto *runActionKeypad =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this, this, &EntryEditorPanel::process);
    runActionKeypad->setContext(Qt::WidgetWithChildrenShortcut);
    auto *saveShortcut = new QShortcut(QKeySequence::Save, this, this, &EntryEditorPanel::save);
    saveShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    auto *queryShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), this);
    queryShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(queryShortcut, &QShortcut::activated, m_outputColumn, &EntryOutputColumn::openQuery);
}

// The title ("New Entry" or "Edit Entry") and Cancel.
QWidget *EntryEditorPanel::buildHeader()
{
    QWidget *header = entry_editor::band(this, QStringLiteral("editorHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 16, 12);
    row->setSpacing(10);
    const QString iconName = m_entry ? QStringLiteral("edit") : QStringLiteral("add_circle_outline");
    auto *icon = new QLabel(header);
    icon->setPixmap(icons::pixmap(iconName, theme::color::primary, 22));
    icon->setObjectName(QStringLiteral("headerIcon"));
    icon->setProperty("iconName", iconName);
    row->addWidget(icon);
    auto *title = new QLabel(m_entry ? QStringLiteral("Edit Entry") : QStringLiteral("New Entry"), header);
    title->setObjectName(QStringLiteral("headerTitle"));
    title->setFont(theme::uiFont(17, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::color::textStrong)));
    row->addWidget(title);
    row->addStretch(1);
    QPushButton *cancel =
        makeTextButton(QStringLiteral("Cancel"), theme::color::textMuted, header, QStringLiteral("close"));
    connect(cancel, &QPushButton::clicked, this, &EntryEditorPanel::cancel);
    row->addWidget(cancel);
    return header;
}

void EntryEditorPanel::addSchemaPieces(QVBoxLayout *leftColumn)
{
    QWidget *left = m_status->parentWidget();
    m_schemaChooser = new SchemaChooser(m_app, m_entry ? m_entry->id() : std::string(), left);
    leftColumn->addWidget(m_schemaChooser);
    leftColumn->addWidget(m_status);
    m_schemaVerdict = new SchemaVerdictView(left);
    leftColumn->addWidget(m_schemaVerdict);
    // A new choice checks the document again when it has been checked.
    connect(m_schemaChooser, &SchemaChooser::choiceChanged, this, [this] {
        if (m_outcome.output || m_outcome.validation)
            process();
    });
    connect(m_schemaVerdict, &SchemaVerdictView::errorChosen, this, &EntryEditorPanel::showSchemaError);
}

void EntryEditorPanel::showSchemaError(int index, bool focus)
{
    if (!m_outcome.schema || index < 0 || index >= m_outcome.schema->errors.size())
        return;
    const SchemaErrorPlace &error = m_outcome.schema->errors[index];
    if (error.line > 0 && !m_editor->filling())
        m_editor->showPosition(error.line, error.column);
    if (focus)
        m_editor->setFocus(Qt::OtherFocusReason);
}

void EntryEditorPanel::exportOutput()
{
    if (!m_outcome.output)
        return;
    // The output is in the chosen format for a JSON source, and JSON for the others.
    const Format format = m_source == Format::json ? m_outputFormat : Format::json;
    const QString name = m_nameField->text().trimmed().isEmpty() ? QStringLiteral("output") : m_nameField->text();
    exportText(this, m_app, format, name, *m_outcome.output, [this] {
        m_outputColumn->setExported(true);
        QTimer::singleShot(m_copyConfirmationMs, this, [this] { m_outputColumn->setExported(false); });
    });
}

void EntryEditorPanel::render()
{
    m_sourceStrip->setSource(m_source);
    m_sourceColumn->setSource(m_source);
    const bool invalid = m_outcome.validation && !m_outcome.validation->isValid;
    m_editor->setHasError(invalid || m_outcome.error.has_value());
    m_editor->setErrorLine(m_errorPosition ? std::optional<int>(m_errorPosition->line) : std::nullopt);
    m_status->showOutcome(m_outcome, m_source, m_errorPosition.has_value());
    m_schemaVerdict->showVerdict(m_outcome.schema, m_source == Format::json ? QStringLiteral("Valid JSON")
                                                                            : QStringLiteral("Converted to JSON"));
    m_schemaChooser->showUsed(m_outcome.schema);
    std::vector<int> schemaLines;
    if (m_outcome.schema)
        for (const SchemaErrorPlace &error : m_outcome.schema->errors)
            schemaLines.push_back(error.line);
    m_editor->setMarkedLines(std::move(schemaLines));
    m_outputColumn->showOutcome(m_outcome, m_source, m_outputFormat);
    updateBusy();
}

void EntryEditorPanel::setOutcome(RunOutcome outcome)
{
    m_jobs->supersede();
    m_processedText = {};
    if (outcome.blank) {
        // No result; the output kind stays as it was.
        const bool outputIsJson = m_outcome.outputIsJson;
        outcome = RunOutcome{};
        outcome.outputIsJson = outputIsJson;
    }
    if (!outcome.output)
        outcome.preparedOutput.reset();
    if (m_readOnlySource)
        m_sourceColumn->readOnlySource()->sharePreparation(outcome.preparedOutput);
    m_outcome = std::move(outcome);
    m_errorPosition.reset();
    const auto &validation = m_outcome.validation;
    if (validation && !validation->isValid && validation->line)
        m_errorPosition = EditorPosition{int(*validation->line), int(validation->column.value_or(1))};
    else if (m_outcome.error && m_source != Format::json)
        m_errorPosition = reportedErrorPosition(*m_outcome.error, sourceText().toString());
    render();
    showErrorInEditor();
}

void EntryEditorPanel::showErrorInEditor()
{
    if (m_errorPosition && m_readOnlySource)
        m_sourceColumn->readOnlySource()->showPosition(m_errorPosition->line, m_errorPosition->column);
    else if (m_errorPosition && !m_editor->filling())
        m_editor->showPosition(m_errorPosition->line, m_errorPosition->column);
}

bool EntryEditorPanel::isBusy() const
{
    return m_jobs->isRunning() || m_editor->filling();
}

void EntryEditorPanel::updateBusy()
{
    m_outputColumn->setBusy(isBusy());
    m_outputColumn->busyIndicator()->setCancellable(
        m_open && isBusy(), QStringLiteral("Cancel opening"),
        QStringLiteral("Stop opening %1; the editor goes back to what it showed before").arg(m_openName));
    if (m_open && !isBusy()) {
        // The runner tells it is idle before it hands over the result, which may start the
        // open's next pass: the open has ended only when nothing runs once that has been handed over.
        QTimer::singleShot(0, this, [this, open = m_open] {
            if (m_open == open && !isBusy())
                endOpen();
        });
    }
    if (m_busy != isBusy()) {
        m_busy = isBusy();
        emit busyChanged(m_busy);
    }
}

JobControlPtr EntryEditorPanel::beginOpen(const QString &name)
{
    if (m_open) {
        m_openName = name; // the next step of the open in progress, or the open of a file after it
        return m_open;
    }
    m_beforeOpen = BeforeOpen{m_source,         m_outputFormat, m_reading,           m_outcome,   m_processedText,
                              m_readOnlySource, sourceText(),   m_nameField->text(), m_openedText};
    m_open = std::make_shared<JobControl>();
    m_openName = name;
    m_openPath.clear();
    m_openStep = QStringLiteral("Reading");
    if (!m_openProgress) {
        m_openProgress = new QTimer(this);
        m_openProgress->setInterval(100);
        connect(m_openProgress, &QTimer::timeout, this, &EntryEditorPanel::showOpenProgress);
    }
    m_openProgress->start();
    showOpenProgress();
    updateBusy();
    return m_open;
}

void EntryEditorPanel::endOpen()
{
    if (!m_open)
        return;
    m_open.reset();
    m_beforeOpen.reset();
    m_onOpenCancelled = {};
    m_openProgress->stop();
    if (!m_openPath.isEmpty())
        m_app.settings.addRecentFile(std::exchange(m_openPath, QString()));
    updateBusy();
}

void EntryEditorPanel::showOpenProgress()
{
    if (!m_open)
        return;
    const std::optional<int> percent = m_open->percent();
    m_outputColumn->busyIndicator()->setProgressText(percent ? QStringLiteral("%1… %2%").arg(m_openStep).arg(*percent)
                                                             : m_openStep + QStringLiteral("…"));
}

void EntryEditorPanel::cancelOpen()
{
    if (!m_open)
        return;
    // The work still running stops at its next piece; what it leaves is dropped, and so is the
    // result of a pass that cannot stop (the preparation of the text for display).
    m_open->requestStop();
    m_jobs->supersede();
    BeforeOpen before = std::move(*m_beforeOpen);
    std::function<void()> onCancelled = std::move(m_onOpenCancelled);
    const QString name = m_openName;
    m_openPath.clear();
    endOpen();

    m_source = before.source;
    m_outputFormat = before.outputFormat;
    m_reading = before.reading;
    ReadOnlySource *readOnly = m_sourceColumn->readOnlySource();
    if (before.readOnlySource) {
        if (!m_readOnlySource || readOnly->text() != before.text)
            readOnly->setText(before.text, m_source);
        m_readOnlySource = true;
        m_sourceColumn->showReadOnlySource(true);
    } else {
        // The file's text goes: the view held the only copy of it.
        readOnly->clear();
        if (m_readOnlySource) {
            m_readOnlySource = false;
            m_sourceColumn->showReadOnlySource(false);
        }
        if (SharedText(m_editor->text()) != before.text)
            m_editor->replaceText(before.text.toString(), CodeEditor::CaretPlace::start);
    }
    m_nameField->setText(before.name);
    m_openedText = before.openedText;
    setOutcome(before.outcome);
    m_processedText = before.processedText;
    showSnack(QStringLiteral("Opening %1 was cancelled.").arg(name), snackWarning);
    if (onCancelled)
        onCancelled();
}

void EntryEditorPanel::showRepairs(const SharedText &preFixText, const QList<RepairPlace> &repairs)
{
    clearRepairs();
    if (repairs.isEmpty())
        return;
    m_preFixText = preFixText;
    m_status->showRepairs(repairs);
}

void EntryEditorPanel::clearRepairs()
{
    m_status->clearRepairs();
    m_preFixText = {};
}

// The fix stays: its place is selected in the fixed text, and the repairs stay on offer.
void EntryEditorPanel::goToRepair(qsizetype start, qsizetype length)
{
    if (m_readOnlySource) {
        m_sourceColumn->readOnlySource()->view()->selectRange(start, length);
        return;
    }
    const auto select = [this, start, length] {
        m_editor->selectRange(start, length);
        m_editor->setFocus(Qt::OtherFocusReason);
    };
    if (m_editor->filling())
        connect(m_editor, &CodeEditor::fillingChanged, this, select, Qt::SingleShotConnection);
    else
        select();
}

void EntryEditorPanel::goToWarning(qsizetype start, qsizetype length)
{
    if (m_readOnlySource) {
        m_sourceColumn->readOnlySource()->view()->selectRange(start, length);
        return;
    }
    if (m_editor->filling())
        return; // the text is still going in; its places come with it
    m_editor->selectRange(start, length);
    m_editor->setFocus(Qt::OtherFocusReason);
}

void EntryEditorPanel::offerAllDocuments(const RunOutcome &outcome)
{
    if (outcome.yamlDocuments < 2 || m_source != Format::yaml || m_reading.allYamlDocuments)
        return;
    if (m_documentsQuestion && m_documentsQuestion->isVisible())
        return;
    m_documentsQuestion =
        askToReadAllDocuments(this, outcome.yamlDocuments, [self = QPointer<EntryEditorPanel>(this)] {
            if (!self || self->m_source != Format::yaml)
                return;
            self->m_reading.allYamlDocuments = true;
            self->process();
        });
}

void EntryEditorPanel::showSnack(const QString &message, int kind)
{
    SnackBar::show(this, message, SnackKind(kind));
}

// --- Actions --------------------------------------------------------------------------------

void EntryEditorPanel::switchSource(Format format)
{
    clearRepairs();
    m_source = format;
    m_reading = {};
    if (format != Format::json)
        m_outputFormat = Format::json;
    setOutcome({});
}

void EntryEditorPanel::chooseOutputFormat(Format format)
{
    m_outputFormat = format;
    render();
    process();
}

void EntryEditorPanel::process()
{
    clearRepairs();
    const SharedText text = sourceText();
    const Format source = m_source;
    const Format outputFormat = m_source == Format::json ? m_outputFormat : Format::json;
    const SourceReading reading = m_reading;
    const quorvel::JsonWriteOptions shape = jsonOutputShape(m_app.settings);
    const SchemaRequest schema = m_schemaChooser->request();
    // A later action or a switch of the source replaces what this is for, and drops its result.
    // The first validation of a large file being opened is a step of the open: Cancel stops it.
    if (m_open) {
        m_openStep = QStringLiteral("Validating");
        m_open->setProgress(0, 0);
    }
    m_jobs->runLatest<RunOutcome>(
        // A large text goes to a worker anyway: only a small one is looked through on this thread.
        text.size() >= kLargeText ? text.size() : text.size() + schema.extraWork(text.containsAscii("$schema")), m_open,
        [text, source, outputFormat, schema, reading, shape] {
            return processTextWithSchema(text, source, outputFormat, schema, reading, shape);
        },
        [this, source, text](JobResult<RunOutcome> outcome) {
            RunOutcome shown = outcome ? *outcome : failedOutcome(outcome.error(), source);
            setOutcome(shown);
            m_processedText = text;
            offerAllDocuments(shown);
            endOpen();
        });
}

void EntryEditorPanel::autoFix()
{
    if (m_source != Format::json)
        return;
    clearRepairs();
    const SharedText text = sourceText();
    m_jobs->run<std::expected<AutoFixOutcome, QString>>(
        text.size(), [text] { return autoFixText(text); },
        [this, text](JobResult<std::expected<AutoFixOutcome, QString>> result) {
            if (!result) {
                showSnack(result.error().message, snackError);
                return;
            }
            const std::expected<AutoFixOutcome, QString> &fixed = *result;
            if (!fixed) {
                // The reason, when there is one, after the usual advice.
                QString message = QStringLiteral("Could not auto-fix. Correct manually");
                if (!fixed.error().isEmpty())
                    message += QStringLiteral(": ") + fixed.error();
                if (!message.endsWith(QLatin1Char('.')))
                    message += QLatin1Char('.');
                showSnack(message, snackWarning);
                return;
            }
            putSource(fixed->text, false, true);
            process();
            showRepairs(text, fixed->repairs);
            showSnack(QStringLiteral("JSON auto-fixed!"), snackSuccess);
        });
}

// Pretty-prints the source in the editor itself, one undoable step. Invalid JSON cannot be laid
// out: the usual check shows why.
void EntryEditorPanel::formatToEdit()
{
    const SharedText text = sourceText();
    m_jobs->run<SaveContent>(
        text.size(), [text] { return saveContentFor(text, Format::json); },
        [this, text](JobResult<SaveContent> result) {
            if (sourceText() != text)
                return; // edited meanwhile
            if (!result) {
                showSnack(result.error().message, snackError);
                return;
            }
            const SaveContent &formatted = *result;
            if (!formatted.content) {
                process();
                return;
            }
            m_sourceColumn->hideLongLineBar();
            if (m_readOnlySource) {
                putSource(*formatted.content, false);
                return;
            }
            m_editor->replaceText(formatted.content->toString(), CodeEditor::CaretPlace::start);
            m_editor->setFocus(Qt::OtherFocusReason);
        });
}

void EntryEditorPanel::importFile()
{
    clearRepairs();
    if (const std::optional<QString> path = chooseImportFile(m_app.platform, m_app.settings))
        importPathAs(*path, {});
}

void EntryEditorPanel::importPath(const QString &path)
{
    importPathAs(path, {});
}

void EntryEditorPanel::importPathAs(const QString &path, const QString &encoding)
{
    // A large file is read and decoded on a worker thread; its size is known before reading
    // (what is not a regular file is refused before any read, at once).
    const QFileInfo info(path);
    const qsizetype size = info.isFile() ? qsizetype(std::min(info.size(), kMaxImportBytes)) : 0;
    using Read = std::expected<ImportResult, ImportFailure>;
    // A read on a worker thread is the first step of an open that Cancel stops.
    const JobControlPtr open = size >= kLargeText ? beginOpen(info.fileName()) : nullptr;
    m_jobs->run<Read>(
        size, open, [path, encoding] { return readImportFile(path, encoding); },
        [this](JobResult<Read> read) {
            if (!read) {
                endOpen();
                showSnack(read.error().message, snackError);
                return;
            }
            if (!*read) {
                endOpen();
                reportImportFailure(read->error());
                return;
            }
            openImport(**read);
        });
}

void EntryEditorPanel::reportImportFailure(const ImportFailure &failure)
{
    if (failure.encodings.isEmpty()) {
        showSnack(failure.message, snackError);
        return;
    }
    QPointer<EntryEditorPanel> self(this);
    askForEncoding(this, failure, [self, path = failure.path](const QString &encoding) {
        if (self)
            self->importPathAs(path, encoding);
    });
}

void EntryEditorPanel::openImport(const ImportResult &result, std::function<void()> onCancelled)
{
    if (result.jsonLines < 2) {
        if (result.content.size() >= kLargeText) {
            beginOpen(result.path.isEmpty() ? result.name : QFileInfo(result.path).fileName());
            if (onCancelled)
                m_onOpenCancelled = std::move(onCancelled);
        }
        openImportedText(result);
        return;
    }
    // The question waits for the user: nothing of the open runs meanwhile.
    endOpen();
    if (m_jsonLinesQuestion && m_jsonLinesQuestion->isVisible())
        return;
    m_jsonLinesQuestion = askToOpenJsonLines(this, result.jsonLines, [self = QPointer<EntryEditorPanel>(this), result] {
        if (self)
            self->openJsonLinesArray(result);
    });
}

// The array is made on a worker thread for a large file; a faulty line leaves the file's text in
// the editor with the fault at its place.
void EntryEditorPanel::openJsonLinesArray(const ImportResult &result)
{
    const SharedText text = result.content;
    const JobControlPtr open = text.size() >= kLargeText
                                   ? beginOpen(result.path.isEmpty() ? result.name : QFileInfo(result.path).fileName())
                                   : nullptr;
    m_jobs->run<JsonLinesArray>(
        text.size(), open, [text] { return jsonLinesArrayOf(text); },
        [this, result](JobResult<JsonLinesArray> read) {
            if (!read) {
                endOpen();
                showSnack(read.error().message, snackError);
                return;
            }
            if (!read->array) {
                openImportedText(result, read->fault);
                return;
            }
            ImportResult array = result;
            array.content = *read->array;
            array.jsonLines = 0;
            openImportedText(array);
        });
}

void EntryEditorPanel::openImportedText(const ImportResult &result,
                                        const std::optional<quorvel::JsonValidationResult> &fault)
{
    m_source = result.format;
    m_reading = {};
    if (m_source != Format::json)
        m_outputFormat = Format::json;
    putSource(result.content, true);
    setOutcome({});
    if (trimmedText(m_nameField->text()).isEmpty())
        m_nameField->setText(result.name);
    m_openedText = SavedText{trimmedText(m_nameField->text()), sourceText()};
    // An open that can still be cancelled adds its file to the recent ones once it has ended.
    if (m_open)
        m_openPath = result.path;
    else if (!result.path.isEmpty())
        m_app.settings.addRecentFile(result.path);
    if (fault) {
        endOpen();
        RunOutcome outcome;
        outcome.validation = *fault;
        setOutcome(std::move(outcome));
        showSnack(QStringLiteral("Line %1 is not valid JSON: the file opens as it is.").arg(fault->line.value_or(1)),
                  snackError);
        return;
    }
    process();
    showSnack(QStringLiteral("Imported ") + result.name, snackSuccess);
}

void EntryEditorPanel::save()
{
    clearRepairs();
    const QString name = trimmedText(m_nameField->text());
    if (name.isEmpty()) {
        showSnack(QStringLiteral("Enter a name first."), snackError);
        return;
    }
    const SharedText text = sourceText();
    const Format source = m_source;
    const SourceReading reading = m_reading;
    // A blank JSON text is refused by the check below too; large texts leave it to the worker.
    if (source == Format::json) {
        if (text.size() < kLargeText && trimmedText(text.toString()).isEmpty()) {
            showSnack(QStringLiteral("Paste some JSON first."), snackError);
            return;
        }
    } else if (!m_outcome.output) {
        showSnack(QStringLiteral("Convert first."), snackError);
        return;
    }
    if (previewIsOf(text)) {
        // The preview is the pretty JSON a save stores, in the bytes the entry keeps.
        commitSave(name, text, m_outcome.output->utf8());
        return;
    }
    m_jobs->run<SaveContent>(
        text.size(), [text, source, reading] { return saveContentFor(text, source, reading); },
        [this, name, text, source](JobResult<SaveContent> result) {
            if (!result) {
                // A conversion's failure shows as the action button would show it.
                if (source != Format::json && source == m_source)
                    setOutcome(failedOutcome(result.error(), source));
                else if (source == Format::json)
                    showSnack(result.error().message, snackError);
                return;
            }
            SaveContent &content = *result;
            // A fresh conversion of a non-JSON source shows as the action button would show it,
            // its failure included; then only a success is saved.
            if (content.outcome && source == m_source)
                setOutcome(*content.outcome);
            if (!content.content) {
                if (!content.refusal.isEmpty())
                    showSnack(content.refusal, snackError);
                return;
            }
            commitSave(name, text, content.content->utf8());
        });
}

// `text` is the editor's text at Save: what counts as saved, whatever was typed meanwhile.
void EntryEditorPanel::commitSave(const QString &name, const SharedText &text,
                                  std::shared_ptr<const std::string> content)
{
    EntryPtr entry = m_entry ? m_entry : m_madeEntry;
    if (entry) {
        entry->setName(name.toStdString());
        entry->setRawJson(std::move(content));
    } else {
        entry = m_app.state.createEntry(name, std::move(content));
        m_madeEntry = entry;
    }
    offerPreview(entry, text);
    m_schemaChooser->rememberFor(entry->id()); // before the viewer that follows the save checks it
    // The editor is left for the saved entry only when what it holds is what was stored: not
    // after a failed write, nor when the user typed while it was written.
    const auto holdsWhatIsStored = [this, name, text] {
        return trimmedText(m_nameField->text()) == name && sourceText() == text;
    };
    m_app.state.saveEntry(
        entry, this,
        [this, entry, name, text, holdsWhatIsStored](const QString &error) {
            // On failure the window tells why and offers to try again; the editor stays open with
            // the text, and the entry is marked as not saved.
            if (!error.isEmpty())
                return;
            m_savedText = SavedText{name, text};
            emit saved(entry);
            if (m_onClose && holdsWhatIsStored())
                m_onClose();
        },
        holdsWhatIsStored);
}

void EntryEditorPanel::cancel()
{
    confirmDiscard([this] {
        if (m_onClose)
            m_onClose();
        else
            m_app.state.showWelcome();
    });
}

bool EntryEditorPanel::hasUnsavedChanges() const
{
    const QString name = trimmedText(m_nameField->text());
    const SharedText text = sourceText();
    if (m_openedText && name == m_openedText->name && text == m_openedText->text)
        return false; // as opened: the file still holds it
    if (!m_savedText)
        return !name.isEmpty() || !trimmedText(text.toString()).isEmpty();
    return name != m_savedText->name || text != m_savedText->text;
}

void EntryEditorPanel::confirmDiscard(std::function<void()> proceed)
{
    if (!hasUnsavedChanges()) {
        proceed();
        return;
    }
    if (m_discardQuestion && m_discardQuestion->isVisible())
        return; // already asked (a closed question is hidden until it is deleted)
    // The answer may come after the panel has gone (its host replaced it meanwhile).
    m_discardQuestion = askToDiscardChanges(this, [self = QPointer<EntryEditorPanel>(this), proceed = std::move(proceed)] {
        if (self)
            proceed();
    });
}

SharedText EntryEditorPanel::sourceText() const
{
    return m_readOnlySource ? m_sourceColumn->readOnlySource()->text() : SharedText(m_editor->text());
}

void EntryEditorPanel::putSource(const SharedText &text, bool fromFile, bool caretAtEnd)
{
    const bool readOnly = text.size() >= ReadOnlySource::kReadOnlyFrom && (fromFile || m_readOnlySource);
    if (readOnly) {
        // The editor lets its old text go: the view holds the only copy.
        if (!m_readOnlySource)
            m_editor->replaceText(QString(), CodeEditor::CaretPlace::start);
        m_readOnlySource = true;
        m_sourceColumn->readOnlySource()->setText(text, m_source);
        m_sourceColumn->showReadOnlySource(true);
        return;
    }
    if (m_readOnlySource) {
        m_readOnlySource = false;
        m_sourceColumn->showReadOnlySource(false);
    }
    m_editor->replaceText(text.toString(), caretAtEnd ? CodeEditor::CaretPlace::end : CodeEditor::CaretPlace::start);
}

void EntryEditorPanel::editReadOnlySource()
{
    if (!m_readOnlySource)
        return;
    const QString text = m_sourceColumn->readOnlySource()->text().toString();
    m_readOnlySource = false;
    m_sourceColumn->showReadOnlySource(false);
    m_editor->replaceText(text, CodeEditor::CaretPlace::start);
    m_editor->setFocus(Qt::OtherFocusReason);
    showErrorInEditor();
}

bool EntryEditorPanel::previewIsOf(const SharedText &text) const
{
    const bool same = text.size() == m_processedText.size() && text == m_processedText;
    return same && m_source == Format::json && m_outputFormat == Format::json && m_outcome.outputIsJson &&
           jsonOutputShape(m_app.settings) == quorvel::JsonWriteOptions{} &&
           m_outcome.output && m_outcome.preparedOutput && m_outcome.validation && m_outcome.validation->isValid;
}

void EntryEditorPanel::offerPreview(const EntryPtr &entry, const SharedText &text)
{
    if (previewIsOf(text))
        m_app.state.offerPreparedJson(entry->sharedRawJson(), m_outcome.preparedOutput);
}
