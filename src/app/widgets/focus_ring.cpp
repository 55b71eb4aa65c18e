/*
 * Keeps a rounded outline around the focused control of one window. The application's focus signal
 * picks the control through follow(), while event filters on that control and on the window report
 * moves, resizes, showing and hiding. Both paths end in place(), which fits the ring to the
 * control or hides it.
 */
#include "widgets/focus_ring.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include "theme.h"

namespace {

// The ring's width and its gap outside the control, in logical pixels.
constexpr int kRingWidth = 2;
constexpr int kOutset = 2;

} // namespace

FocusRing::FocusRing(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    window->installEventFilter(this); // a resized window moves the controls in it
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

void FocusRing::follow(QWidget *focused)
{
    // m_target is a QPointer, so a control deleted in the meantime reads as null here.
    if (m_target)
        m_target->removeEventFilter(this);
    // isAncestorOf() is false for a control in another window, so focus moving to one clears the
    // target and hides the ring.
    const bool inWindow = focused && focused != parentWidget() && parentWidget()->isAncestorOf(focused);
    m_target = inWindow ? focused : nullptr;
    if (m_target)
        m_target->installEventFilter(this);
    place();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::place()
{
    if (!m_target || !m_target->isVisible()) {
        hide();
        return;
    }
    const QPoint topLeft = m_target->mapTo(parentWidget(), QPoint(0, 0));
    // 2 + 2 = 4 pixels on each side: a 100 x 30 control gets a 108 x 38 ring.
    const int margin = kOutset + kRingWidth;
    setGeometry(QRect(topLeft, m_target->size()).adjusted(-margin, -margin, margin, margin));
    show();
    raise();
    update();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(theme::color::primary, kRingWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path; without this inset the outer half of the line would fall
    // outside the widget and be clipped.
    const qreal half = kRingWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), theme::radius::medium,
                            theme::radius::medium);
}
