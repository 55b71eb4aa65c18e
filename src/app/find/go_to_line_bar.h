#pragma once
// The small "go to line" field of the editor and the read-only views (Ctrl+G): "Line" or
// "Line:Column", both 1-based, the column in characters.

#include <QFrame>
#include <optional>

class QLineEdit;

// A line and an optional column, as typed.
struct LineColumn {
    int line = 1;
    std::optional<int> column;
    friend bool operator==(const LineColumn &, const LineColumn &) = default;
};

// "12" or "12:5" (spaces allowed around the numbers); none for anything else or a zero.
[[nodiscard]] std::optional<LineColumn> parseLineColumn(const QString &text);

class GoToLineBar : public QFrame {
    Q_OBJECT
public:
    explicit GoToLineBar(QWidget *parent);

    // Shows the bar with an empty field that has the keyboard focus.
    void open();
    [[nodiscard]] QLineEdit *field() const
    {
        return m_field;
    }

signals:
    // Enter with a valid position: the bar has closed itself.
    void goTo(LineColumn position);
    // Escape: the bar has closed itself.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showValidity(bool valid);

    QLineEdit *m_field = nullptr;
};
