#pragma once
// Short messages on red, orange or green, for 4 seconds. One is shown at a time: a new message
// replaces the one on screen.
//
// A bar never covers a control: it sits at the foot of the area that the shown panel set aside
// for messages (a widget whose property kSnackBarArea is true: the editor's output box, the
// viewer's content, the right pane), the innermost visible one, inside the open dialog when there
// is one; without such an area, at the foot of the window. Clicks outside the bar reach what is
// under it.

#include <QFrame>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

enum class SnackKind { error, warning, success };

// A button on the bar ("Try again"): runs `run` and dismisses the bar.
struct SnackAction {
    QString label;
    QString toolTip;
    std::function<void()> run;
};

class SnackBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;
    // The property that marks a widget as a place for messages.
    static constexpr const char *kSnackBarArea = "snackBarArea";

    // Shows `text` in the window that holds `anchor` for `durationMs`, with an optional action.
    static SnackBar *show(QWidget *anchor, const QString &text, SnackKind kind, int durationMs = kDurationMs,
                          SnackAction action = {});
    // Marks `area` as the place for messages while it is shown.
    static void setArea(QWidget *area);
    // The message on screen in the window that holds `anchor`, or null.
    static SnackBar *current(const QWidget *anchor);

    [[nodiscard]] QString text() const;
    // Changes the message on screen (a progress that moves on).
    void setText(const QString &text);
    // The action's button, or null.
    [[nodiscard]] QPushButton *actionButton() const
    {
        return m_action;
    }
    [[nodiscard]] SnackKind kind() const
    {
        return m_kind;
    }
    // Hides and deletes the message now.
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnackBar(QWidget *window, const QString &text, SnackKind kind, int durationMs, SnackAction action);
    void place();
    // The area the bar sits in now, or null for the window's foot.
    [[nodiscard]] QWidget *findArea() const;

    QLabel *m_label = nullptr;
    QPushButton *m_action = nullptr;
    QPointer<QWidget> m_area;
    SnackKind m_kind;
    QTimer *m_timer = nullptr;
};
