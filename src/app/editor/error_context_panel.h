#pragma once
// Shows where a JSON text is invalid: the reader's message, "Line n, Col m", and the faulty line
// with a caret under the faulty character. Only the faulty line is shown; it scrolls sideways so
// that the caret is in view. A click on the panel asks to show the fault in the editor.

#include <QFrame>
#include <optional>

class QLabel;
class QScrollArea;

// What the panel shows, worked out from the faulty line and the reported position.
struct ErrorContext {
    std::optional<QString> lineText; // the faulty line, as in the text (a window of it when huge)
    int caretColumn = 1;             // 1-based column of the caret in `lineText`
    // 1-based column where the caret is drawn under the line: a tab reaches the next multiple of
    // kTabWidth as the editor draws it, a character outside the BMP counts as one.
    int drawnColumn = 1;
    QString caption; // "Line 3, Col 1", or empty without a position
};

inline constexpr int kTabWidth = 4;

// `line` as drawn with tabs at every kTabWidth columns.
[[nodiscard]] QString withTabsExpanded(const QString &line);
// The drawn column (as above) of UTF-16 column `column` of `line`.
[[nodiscard]] int drawnColumnOf(const QString &line, int column);

// `lineText` is line `line` of the text, or none when the text has no such line. The caret
// column is `column` (1 without one) kept between 1 and the line's length plus 1.
[[nodiscard]] ErrorContext errorContextFor(const std::optional<QString> &lineText, std::optional<int> line,
                                           std::optional<int> column);

class ErrorContextPanel : public QFrame {
    Q_OBJECT
public:
    explicit ErrorContextPanel(QWidget *parent = nullptr);

    // `message` empty shows "Invalid JSON".
    void setError(const QString &message, const std::optional<QString> &lineText, std::optional<int> line,
                  std::optional<int> column);

    [[nodiscard]] QString message() const;
    [[nodiscard]] QString caption() const;
    // The two lines of the line box (the faulty line and the caret line), empty when hidden.
    [[nodiscard]] QStringList lineBoxText() const;
    // The sideways-scrolling box of the faulty line (for tests).
    [[nodiscard]] QScrollArea *lineBox() const
    {
        return m_lineBox;
    }

signals:
    // The panel was clicked (not while selecting its text).
    void activated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollToCaret();

    QLabel *m_message = nullptr;
    QLabel *m_caption = nullptr;
    QScrollArea *m_lineBox = nullptr;
    QLabel *m_lineText = nullptr;
    QStringList m_lineBoxText;
    int m_drawnColumn = 1;
};
