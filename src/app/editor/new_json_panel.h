#pragma once
// The editor panel, where entries are made and changed: pick the source format, paste, type,
// import or drop a document, validate and format it (JSON) or convert it to JSON (YAML, XML,
// TOML, properties), preview it in any format and save it under a name.
//
// Two hosts: the right pane of the main window makes a new entry (no entry, no onClose: Cancel
// shows the welcome panel); the viewer's edit dialog edits its entry in place (entry and onClose
// given: Cancel and a successful save call onClose, which closes the dialog).
//
// Everyday texts are handled at once; large documents (kLargeText characters on) are validated,
// converted and prepared for display on a worker thread while a busy indicator turns, so the
// window never freezes.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "app_context.h"
#include "app_state.h"
#include "core/formats/format_converter.h"
#include "core/json_utils.h"
#include "editor/error_position.h"
#include "editor/new_json_panel_jobs.h"
#include "textview/prepared_text.h"

class Badge;
class Chip;
class CodeEditor;
class CopyButton;
class ErrorContextPanel;
class JobRunner;
class JsonOutputTree;
class JsonSyntaxView;
class LongLineBar;
class PlainTextView;
class OverlayDialog;
class QHBoxLayout;
class QTimer;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class Spinner;
struct ImportFailure;
struct ImportResult;
struct ProcessOutcome;

class NewJsonPanel : public QWidget {
    Q_OBJECT
public:
    NewJsonPanel(const AppContext &app, EntryPtr entry = {}, std::function<void()> onClose = {},
                 QWidget *parent = nullptr);
    ~NewJsonPanel() override;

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
    // The last preview (JSON source) or converted JSON (other sources).
    [[nodiscard]] const std::optional<QString> &output() const
    {
        return m_output;
    }
    // The output's "Tree" / "Text" switch and tree view.
    [[nodiscard]] JsonOutputTree *outputTree() const
    {
        return m_outputTree;
    }
    // True while work runs on a worker thread or a large text goes into the editor.
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] CodeEditor *editor() const
    {
        return m_editor;
    }

    // The name or text differs from what was last saved (for a new entry: either is not blank).
    [[nodiscard]] bool hasUnsavedChanges() const;
    // Runs `proceed` at once when nothing would be lost; otherwise asks "Discard changes?" and
    // runs it only on "Discard". One question at a time.
    void confirmDiscard(std::function<void()> proceed);

    // Tests shorten the two seconds of "Copied!".
    void setCopyConfirmationMs(int ms);

public slots:
    void switchSource(quorvel::Format format);
    void chooseOutputFormat(quorvel::Format format);
    void process();
    void autoFix();
    void importFile();
    void importPath(const QString &path);
    void save();
    // Cancel, and Escape in the edit dialog: closes the panel, after asking when work would be lost.
    void cancel();

signals:
    // The entry was saved and the entries file written.
    void saved(const EntryPtr &entry);
    void busyChanged(bool busy);

private:
    struct Result {
        std::optional<QString> output;
        PreparedTextPtr preparedOutput;
        bool outputIsJson = true;
        std::optional<quorvel::JsonValidationResult> validation;
        std::optional<QString> error;
    };

    // The panel's areas, top to bottom and left to right.
    void buildScreen();
    void addShortcuts();
    QWidget *buildHeader();
    QWidget *buildSourceStrip();
    QWidget *buildLeftColumn();
    void addNameField(QVBoxLayout *column, QWidget *parent);
    QWidget *buildToolbar(QWidget *parent);
    QWidget *buildEditor(QWidget *parent);
    void addStatus(QVBoxLayout *column, QWidget *parent);
    QWidget *buildRightColumn();
    QWidget *buildOutputFormatRow(QWidget *parent);
    QWidget *buildOutputLabel(QWidget *parent);
    QWidget *buildOutputBox(QWidget *parent);
    QWidget *buildActions(QWidget *parent);
    void loadEntry();

    void render();
    void renderErrorContext();
    // Puts the editor's caret on the last fault, when it has a place.
    void showErrorInEditor();
    void setResult(Result result);
    void applyOutcome(const ProcessOutcome &outcome);
    void applyImport(const ImportResult &result);
    // Reads `path` in `encoding` (none: as importPath does).
    void importPathAs(const QString &path, const QString &encoding);
    // A snack bar with the reason, or for text in an unnamed encoding the question which to read it in.
    void reportImportFailure(const ImportFailure &failure);
    void commitSave(const QString &name, const QString &content);
    void showSnack(const QString &message, int kind);
    void updateBusy();
    // "N repairs" beside the status after an auto-fix, and the list it opens; choosing a repair
    // brings back the text as it was before the fix, with the caret at the repair's place.
    void showRepairs(const QString &preFixText, const QList<RepairPlace> &repairs);
    void clearRepairs();
    void goToRepair(int line, int column);
    // "Format to edit" over the editor while the text has a very long line.
    void updateLongLineBar();
    void formatToEdit();

    AppContext m_app;
    EntryPtr m_entry;
    std::function<void()> m_onClose;
    // The entry made by the first save of a new entry: saving again (after a failed write)
    // updates it instead of adding a second one.
    EntryPtr m_madeEntry;
    // The name and text as last saved (or as opened for editing); none for a new entry never saved.
    struct SavedText {
        QString name;
        QString text;
    };
    std::optional<SavedText> m_savedText;
    QPointer<OverlayDialog> m_discardQuestion;

    quorvel::Format m_source = quorvel::Format::json;
    quorvel::Format m_outputFormat = quorvel::Format::json;
    std::optional<QString> m_output;
    PreparedTextPtr m_preparedOutput;
    bool m_outputIsJson = true;
    std::optional<quorvel::JsonValidationResult> m_validation;
    std::optional<QString> m_error;
    // Where the fault of the last result is in the editor's text, when it has a place.
    std::optional<EditorPosition> m_errorPosition;
    // The text before the last auto-fix, while its repairs are offered.
    QString m_preFixText;
    // Runs the work on the text; replacing the result drops late work for an older state.
    JobRunner *m_jobs = nullptr;
    bool m_busy = false;

    QLineEdit *m_nameField = nullptr;
    CodeEditor *m_editor = nullptr;
    LongLineBar *m_longLineBar = nullptr;
    QTimer *m_longLineCheck = nullptr;
    QList<Chip *> m_sourceChips;
    QList<Chip *> m_outputChips;
    Badge *m_conversionPill = nullptr;
    QLabel *m_toolbarCaption = nullptr;
    QPushButton *m_autoFixButton = nullptr;
    QPushButton *m_actionButton = nullptr;
    ErrorContextPanel *m_errorContext = nullptr;
    Badge *m_validBadge = nullptr;
    Badge *m_errorBadge = nullptr;
    Badge *m_convertedBadge = nullptr;
    QPushButton *m_repairsButton = nullptr;
    QMenu *m_repairsMenu = nullptr;
    QWidget *m_outputFormatRow = nullptr;
    QWidget *m_outputLabel = nullptr;
    QStackedWidget *m_outputPages = nullptr;
    JsonSyntaxView *m_jsonView = nullptr;
    PlainTextView *m_plainView = nullptr;
    JsonOutputTree *m_outputTree = nullptr;
    Spinner *m_spinner = nullptr;
    QWidget *m_outputBox = nullptr;
    CopyButton *m_copyButton = nullptr;
    QPushButton *m_saveButton = nullptr;
};
