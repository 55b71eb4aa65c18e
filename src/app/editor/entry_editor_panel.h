#pragma once
// The entry editor, where entries are made and changed: pick the source format, paste, type,
// import or drop a document, validate and format it (JSON) or convert it to JSON (YAML, XML,
// TOML, properties), preview it in any format and save it under a name.
//
// Two hosts: the right pane of the main window makes a new entry (no entry, no onClose: Cancel
// shows the welcome panel); the viewer's edit dialog edits its entry in place (entry and onClose
// given: Cancel and a successful save call onClose, which closes the dialog).
//
// The panel holds the state of an edit (the source format, the last run's outcome, what was
// saved) and does the work; its pieces show it: the source format strip, the source column
// (name, toolbar, code editor), the status area under it and the output column.
//
// Everyday texts are handled at once; large documents (kLargeText characters on) are validated,
// converted and prepared for display on a worker thread while a busy indicator turns, so the
// window never freezes. The open of a large file (its read, its first validation) can be
// cancelled there: the panel then shows what it showed before the open.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "app_context.h"
#include "app_state.h"
#include "core/format.h"
#include "editor/entry_editor_jobs.h"
#include "editor/error_position.h"
#include "jobs/job_control.h"

class CodeEditor;
class EntryOutputColumn;
class EntrySourceColumn;
class EntryStatusArea;
class JobRunner;
class JsonOutputTree;
class OverlayDialog;
class QLineEdit;
class QSplitter;
class SchemaChooser;
class SchemaVerdictView;
class SourceFormatStrip;
struct ImportFailure;
struct ImportResult;

class EntryEditorPanel : public QWidget {
    Q_OBJECT
public:
    EntryEditorPanel(const AppContext &app, EntryPtr entry = {}, std::function<void()> onClose = {},
                     QWidget *parent = nullptr);
    ~EntryEditorPanel() override;

    // The entry being edited; null for a new entry.
    [[nodiscard]] const EntryPtr &entry() const
    {
        return m_entry;
    }
    [[nodiscard]] quorvel::Format source() const
    {
        return m_source;
    }
    [[nodiscard]] quorvel::Format outputFormat() const
    {
        return m_outputFormat;
    }
    // The last preview (JSON source) or converted JSON (other sources), decoded for each call:
    // hasOutput() asks without it.
    [[nodiscard]] std::optional<QString> output() const
    {
        return m_outcome.output ? std::optional<QString>(m_outcome.output->toString()) : std::nullopt;
    }
    [[nodiscard]] bool hasOutput() const
    {
        return m_outcome.output.has_value();
    }
    // The output's "Tree" / "Text" switch and tree view.
    [[nodiscard]] JsonOutputTree *outputTree() const;
    // True while work runs on a worker thread or a large text goes into the editor.
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] CodeEditor *editor() const
    {
        return m_editor;
    }
    [[nodiscard]] SchemaChooser *schemaChooser() const
    {
        return m_schemaChooser;
    }
    [[nodiscard]] SchemaVerdictView *schemaVerdict() const
    {
        return m_schemaVerdict;
    }

    // The name or text differs from what was last saved (for a new entry: either is not blank).
    [[nodiscard]] bool hasUnsavedChanges() const;
    // Runs `proceed` at once when nothing would be lost; otherwise asks "Discard changes?" and
    // runs it only on "Discard". One question at a time.
    void confirmDiscard(std::function<void()> proceed);

    // Puts a read file into the editor (its format chosen, its name where the name is blank).
    // Until the user edits it, an opened or imported text counts as nothing to lose: the file
    // holds it. A file of JSON documents, one per line, goes in as one array of them once the
    // user says so; Cancel leaves the editor as it is.
    // `onCancelled` runs when the user cancels the open of a large file (after the panel has gone
    // back to what it showed before): for a host that showed the panel for this open.
    void openImport(const ImportResult &result, std::function<void()> onCancelled = {});
    // True while the open of a large file runs and can be cancelled.
    [[nodiscard]] bool isOpening() const
    {
        return m_open != nullptr;
    }
    // Cancel beside the spinner: stops the open's work, drops what it made and shows what the
    // panel showed before the open began.
    void cancelOpen();

    // Tests shorten the two seconds of "Copied!" and "Saved!".
    void setCopyConfirmationMs(int ms);

public slots:
    void switchSource(quorvel::Format format);
    void chooseOutputFormat(quorvel::Format format);
    void process();
    void autoFix();
    void importFile();
    void importPath(const QString &path);
    void save();
    // Saves the output to a file chosen in the export dialog.
    void exportOutput();
    // Cancel, and Escape in the edit dialog: closes the panel, after asking when work would be lost.
    void cancel();

signals:
    // The entry was saved and the entries file written.
    void saved(const EntryPtr &entry);
    void busyChanged(bool busy);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildScreen();
    void applyEditorShare();
    void addShortcuts();
    QWidget *buildHeader();
    void loadEntry();

    void render();
    // Puts the editor's caret on the last fault, when it has a place.
    void showErrorInEditor();
    // Takes the outcome of a run (a blank one keeps the output kind as it was) and shows it.
    void setOutcome(RunOutcome outcome);
    // Reads `path` in `encoding` (none: as importPath does).
    void importPathAs(const QString &path, const QString &encoding);
    // Puts the file's text into the editor and validates it, or shows `fault` (a faulty line of
    // JSON Lines, at its place in the text) instead.
    void openImportedText(const ImportResult &result,
                          const std::optional<quorvel::JsonValidationResult> &fault = std::nullopt);
    // "Open as array" on the JSON Lines question.
    void openJsonLinesArray(const ImportResult &result);
    // A snack bar with the reason, or for text in an unnamed encoding the question which to read it in.
    void reportImportFailure(const ImportFailure &failure);
    void commitSave(const QString &name, const SharedText &text, std::shared_ptr<const std::string> content);
    // The shown preview is the valid pretty JSON of `text`, as a save of it stores.
    [[nodiscard]] bool previewIsOf(const SharedText &text) const;
    // Hands the preview to the viewer that shows the saved entry next, when it is the entry's text.
    void offerPreview(const EntryPtr &entry, const SharedText &text);
    void showSnack(const QString &message, int kind);
    void updateBusy();
    // The open of a large file: begun by its read or by putting its text in, ended by the result
    // of its first validation (or by its failure).
    JobControlPtr beginOpen(const QString &name);
    void endOpen();
    void showOpenProgress();
    // "N repairs" beside the status after an auto-fix; choosing a repair selects its place in the
    // fixed text (the text before the fix stays one Undo away).
    void showRepairs(const SharedText &preFixText, const QList<RepairPlace> &repairs);
    void clearRepairs();
    void goToRepair(qsizetype start, qsizetype length);
    // Selects a conversion warning's place in the editor.
    void goToWarning(qsizetype start, qsizetype length);
    // After a run that failed on a YAML stream of several documents: offers to read them all.
    void offerAllDocuments(const RunOutcome &outcome);
    // "Format to edit": pretty-prints the source in the editor itself.
    void formatToEdit();
    // The source text: the editor's, or the read-only view's while a large file is shown there.
    [[nodiscard]] SharedText sourceText() const;
    // Replaces the source text: in the read-only view when it comes from a file (`fromFile`) or
    // the view already shows the source, and the text is large; in the editor otherwise (its caret
    // at the start, or at the end with `caretAtEnd`).
    void putSource(const SharedText &text, bool fromFile, bool caretAtEnd = false);
    // "Edit" on the read-only view: the text goes into the editor.
    void editReadOnlySource();
    // The schema chooser above the status and the verdict under it.
    void addSchemaPieces(class QVBoxLayout *leftColumn);
    void showSchemaError(int index, bool focus);

    AppContext m_app;
    EntryPtr m_entry;
    bool m_readOnlySource = false; // the source shows in the read-only view, not the editor
    SharedText m_processedText; // the source text the shown outcome was made from
    std::function<void()> m_onClose;
    // The entry made by the first save of a new entry: saving again (after a failed write)
    // updates it instead of adding a second one.
    EntryPtr m_madeEntry;
    // The name and text as last saved (or as opened for editing); none for a new entry never saved.
    struct SavedText {
        QString name;
        SharedText text;
    };
    std::optional<SavedText> m_savedText;
    // The name and text as the last opened or imported file left them.
    std::optional<SavedText> m_openedText;
    QPointer<OverlayDialog> m_discardQuestion;

    // What the panel showed before the open in progress began, to show again when it is cancelled.
    struct BeforeOpen {
        quorvel::Format source = quorvel::Format::json;
        quorvel::Format outputFormat = quorvel::Format::json;
        SourceReading reading;
        RunOutcome outcome;
        SharedText processedText;
        bool readOnlySource = false;
        SharedText text;
        QString name;
        std::optional<SavedText> openedText;
    };
    std::optional<BeforeOpen> m_beforeOpen;
    JobControlPtr m_open; // the open in progress, or null
    QString m_openName;   // its file's name
    QString m_openPath;   // its file, remembered among the recent ones once the open ends
    QString m_openStep;   // "Reading" or "Validating"
    std::function<void()> m_onOpenCancelled;
    class QTimer *m_openProgress = nullptr;

    quorvel::Format m_source = quorvel::Format::json;
    quorvel::Format m_outputFormat = quorvel::Format::json;
    // The last run's outcome, shown by the status area and the output column.
    RunOutcome m_outcome;
    // Where the fault of the last outcome is in the editor's text, when it has a place.
    std::optional<EditorPosition> m_errorPosition;
    // A YAML source of several documents is read as an array of them: the user said so, for
    // this source (a switch of the source format or an import asks again).
    SourceReading m_reading;
    QPointer<OverlayDialog> m_documentsQuestion;
    QPointer<OverlayDialog> m_jsonLinesQuestion;
    // The text before the last auto-fix, while its repairs are offered.
    SharedText m_preFixText;
    // Runs the work on the text; replacing the outcome drops late work for an older state.
    JobRunner *m_jobs = nullptr;
    bool m_busy = false;
    int m_copyConfirmationMs = 2000;

    SourceFormatStrip *m_sourceStrip = nullptr;
    EntrySourceColumn *m_sourceColumn = nullptr;
    EntryStatusArea *m_status = nullptr;
    EntryOutputColumn *m_outputColumn = nullptr;
    QSplitter *m_split = nullptr;
    bool m_splitShown = false;
    QLineEdit *m_nameField = nullptr;
    CodeEditor *m_editor = nullptr;
    SchemaChooser *m_schemaChooser = nullptr;
    SchemaVerdictView *m_schemaVerdict = nullptr;
};
