#pragma once
// The entry editor's output side: the output format's chips (a JSON source) or the "JSON output"
// label (other sources), the output box (placeholder, JSON view, plain view or tree, with the busy
// indicator over it), Copy with the Tree / Text switch, and Save.

#include <QList>
#include <QWidget>

#include "core/format.h"
#include "widgets/copy_button.h"

class Chip;
class JsonOutputTree;
class JsonSyntaxView;
class PlainTextView;
class QPushButton;
class QStackedWidget;
class Spinner;
struct RunOutcome;

class EntryOutputColumn : public QWidget {
    Q_OBJECT
public:
    // Copy copies what `copyText` gives.
    EntryOutputColumn(CopyButton::TextSource copyText, QWidget *parent = nullptr);

    // Shows the output of `outcome` for a text of `source` shown as `outputFormat`.
    void showOutcome(const RunOutcome &outcome, quorvel::Format source, quorvel::Format outputFormat);
    void setBusy(bool busy);

    // The "Tree" / "Text" switch and the tree; it says when the user switched.
    [[nodiscard]] JsonOutputTree *outputTree() const
    {
        return m_outputTree;
    }
    [[nodiscard]] CopyButton *copyButton() const
    {
        return m_copyButton;
    }

signals:
    void outputFormatChosen(quorvel::Format format);
    void saveClicked();

private:
    QWidget *buildOutputFormatRow();
    QWidget *buildOutputLabel();
    QWidget *buildOutputBox();
    QWidget *buildActions(CopyButton::TextSource copyText);

    QList<Chip *> m_outputChips;
    QWidget *m_outputFormatRow = nullptr;
    QWidget *m_outputLabel = nullptr;
    QWidget *m_outputBox = nullptr;
    QStackedWidget *m_outputPages = nullptr;
    JsonSyntaxView *m_jsonView = nullptr;
    PlainTextView *m_plainView = nullptr;
    JsonOutputTree *m_outputTree = nullptr;
    Spinner *m_spinner = nullptr;
    CopyButton *m_copyButton = nullptr;
    QPushButton *m_saveButton = nullptr;
};
