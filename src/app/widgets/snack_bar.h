#pragma once
// Short messages at the foot of the window, on red, orange or green, for 4 seconds. One is
// shown at a time: a new message replaces the one on screen.

#include <QFrame>

class QLabel;
class QTimer;

enum class SnackKind { error, warning, success };

class SnackBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;

    // Shows `text` at the foot of the window that holds `anchor` for `durationMs`.
    static SnackBar *show(QWidget *anchor, const QString &text, SnackKind kind, int durationMs = kDurationMs);
    // The message on screen in the window that holds `anchor`, or null.
    static SnackBar *current(const QWidget *anchor);

    [[nodiscard]] QString text() const;
    [[nodiscard]] SnackKind kind() const
    {
        return m_kind;
    }
    // Hides and deletes the message now.
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnackBar(QWidget *window, const QString &text, SnackKind kind, int durationMs);
    void place();

    QLabel *m_label = nullptr;
    SnackKind m_kind;
    QTimer *m_timer = nullptr;
};
