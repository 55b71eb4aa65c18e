#pragma once
// The entry editor's output side: the output format's chips (a JSON source) or the "JSON output"
// label (other sources), the output box (placeholder, JSON view, plain view or tree, with the busy
// indicator over it), Copy and Export with the Tree / Text switch, and Save.

#include <QList>
#include <QWidget>

#include "core/format.h"
#include "textview/prepared_text.h"
#include "tree/json_tree_model.h"
#include "widgets/copy_button.h"

class BusyIndicator;
class Chip;
class JsonOutputTree;
class JsonSyntaxView;
class PlainTextView;
class QPushButton;
class QToolButton;
class QueryBar;
class QStackedWidget;
struct RunOutcome;

class EntryOutputColumn : public QWidget {
    Q_OBJECT
public:
    // Copy copies what `copyText` gives.
    EntryOutputColumn(CopyButton::TextSource copyText, QWidget *parent = nullptr);

    // Shows the output of `outcome` for a text of `source` shown as `outputFormat`.
    void showOutcome(const RunOutcome &outcome, quorvel::Format source, quorvel::Format outputFormat);
    void setBusy(bool busy);
    // The busy indicator: its Cancel is offered while an open can be stopped.
    [[nodiscard]] BusyIndicator *busyIndicator() const
    {
        return m_busy;
    }
    // Opens the query bar over a JSON output (Ctrl+J, the query button); does nothing otherwise.
    void openQuery();
    [[nodiscard]] QueryBar *queryBar() const
    {
        return m_queryBar;
    }
    // Export says "Saved!" (true) or "Export" (false).
    void setExported(bool exported);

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
    void exportClicked();

private:
    // Hands the query bar the JSON output on screen, once per output.
    void updateQueryDocument();
    // Selects the match of `row` in the text or the tree on screen.
    void showMatch(int row);
    // The match chosen in the query bar, again: after a switch between Text and Tree.
    void showChosenMatch();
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
    BusyIndicator *m_busy = nullptr;
    CopyButton *m_copyButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QToolButton *m_queryButton = nullptr;
    QueryBar *m_queryBar = nullptr;
    PreparedTextPtr m_json;          // the output on screen when it is JSON
    PreparedTextPtr m_queryTextOf;   // the output the query bar has
    JsonTreeDocumentPtr m_textIndex; // the index of m_textIndexOf, for selecting a match in the text
    PreparedTextPtr m_textIndexOf;
};
