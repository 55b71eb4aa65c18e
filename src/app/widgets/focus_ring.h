#pragma once
// A ring of the accent colour around whichever control of a window has the keyboard focus, so
// the focus is plain to see on every control (the controls' own style sheets draw at most a
// faint outline, many none). It is drawn over the window and lets every click through.

#include <QPointer>
#include <QWidget>

class FocusRing : public QWidget {
    Q_OBJECT
public:
    // Follows the focus inside `window`, which owns the ring.
    explicit FocusRing(QWidget *window);

    // The control the ring is drawn around, or null while none in the window has the focus.
    [[nodiscard]] QWidget *target() const
    {
        return m_target;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(QWidget *focused);
    void place();

    QPointer<QWidget> m_target;
};
