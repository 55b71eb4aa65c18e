#pragma once
// The entry editor's status, under the code editor: the error context of invalid JSON (the
// line as it is now, under the last validation's place), or one of the badges "Valid JSON",
// the failure and "Converted to JSON"; beside "Valid JSON", after an auto-fix, "N repairs" and
// the list of them; beside either, what the conversion changed or left out ("N warnings").

#include <QList>
#include <QWidget>
#include <optional>

#include "core/format.h"
#include "core/json/json_validation.h"

class Badge;
class CodeEditor;
class ConversionWarningsButton;
class ErrorContextPanel;
class QMenu;
class QPushButton;
struct RepairPlace;
struct RunOutcome;

class EntryStatusArea : public QWidget {
    Q_OBJECT
public:
    // `editor` is the text whose lines the error context shows.
    explicit EntryStatusArea(CodeEditor *editor, QWidget *parent = nullptr);

    // Shows the status of `outcome` for a text of `source`; `errorHasPlace`: the failure has a
    // place in the editor (the badge then offers to show it).
    void showOutcome(const RunOutcome &outcome, quorvel::Format source, bool errorHasPlace);
    // The error context under `validation`'s place, with the editor's text as it is now (it
    // follows typing without validating again).
    void showErrorContext(const std::optional<quorvel::JsonValidationResult> &validation);

    // "N repairs" and their list; none hides it.
    void showRepairs(const QList<RepairPlace> &repairs);
    void clearRepairs();

signals:
    // The error context or the failure's badge was clicked: show the fault in the editor.
    void errorActivated();
    // A repair was chosen from the list: its place in the repaired text (UTF-16 units).
    void repairChosen(qsizetype start, qsizetype length);
    // A conversion warning was chosen: its place in the editor's text (UTF-16 units).
    void warningChosen(qsizetype start, qsizetype length);
    // "Show changes": the text before Auto-fix beside the text after it.
    void showChangesClicked();

private:
    CodeEditor *m_editor;
    ErrorContextPanel *m_errorContext = nullptr;
    Badge *m_validBadge = nullptr;
    Badge *m_errorBadge = nullptr;
    Badge *m_convertedBadge = nullptr;
    QPushButton *m_repairsButton = nullptr;
    QMenu *m_repairsMenu = nullptr;
    ConversionWarningsButton *m_warnings = nullptr;
    QPushButton *m_showChanges = nullptr;
    bool m_errorHasPlace = false;
};
