/*
 * Turns an arc over a paler full circle. A timer advances the angle and requests a repaint; the
 * show and hide events start and stop it, so a hidden spinner does no work.
 */
#include "widgets/spinner.h"

#include <QPainter>
#include <QTimer>

#include "theme.h"

Spinner::Spinner(QWidget *parent, int diameter) : QWidget(parent), m_diameter(diameter)
{
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(diameter, diameter);
    m_timer = new QTimer(this);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 8 degrees every 16 ms makes a full turn in 45 ticks, about 720 ms.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(3.0, m_diameter / 10.0);
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.setPen(QPen(theme::color::primaryTint, pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(theme::color::primary, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise; the minus turns it clockwise,
    // and the arc spans 100 degrees.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}
