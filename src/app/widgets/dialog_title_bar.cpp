/*
 * Lays out a dialog's title bar and paints its background. From left to right the row holds the
 * icon chip, the title, a slot for widgets beside it, a stretch, a slot for trailing controls and
 * the close button. Both slots are layouts made empty in the constructor, so callers can fill them
 * later without disturbing the order.
 */
#include "widgets/dialog_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "icons.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/overlay_dialog.h"

DialogTitleBar::DialogTitleBar(const QString &icon, const QColor &iconColor, const QColor &chipTint,
                               const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dialogTitleBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 14, 12, 14);
    row->setSpacing(10);

    auto *chip = new QLabel(this);
    chip->setObjectName(QStringLiteral("titleIcon"));
    chip->setFixedSize(32, 32);
    chip->setAlignment(Qt::AlignCenter);
    // Rendered once, at the pixel ratio the bar has during construction.
    chip->setPixmap(icons::pixmap(icon, iconColor, 18, devicePixelRatioF()));
    // Tied to the object name, so the background and radius apply to this label alone.
    chip->setStyleSheet(QStringLiteral("QLabel#titleIcon { background: %1; border-radius: %2px; }")
                            .arg(theme::css(chipTint))
                            .arg(theme::radius::medium));
    row->addWidget(chip);

    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setFont(theme::interFont(17, QFont::DemiBold));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, theme::color::textStrong);
    label->setPalette(p);
    row->addWidget(label);
    m_besideTitle = new QHBoxLayout;
    m_besideTitle->setSpacing(10);
    row->addLayout(m_besideTitle);
    // Takes up the spare width, which keeps the title on the left and the trailing controls and
    // close button on the right.
    row->addStretch(1);

    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(8);
    row->addLayout(m_trailing);

    m_close = makeIconButton(QStringLiteral("close"), QStringLiteral("Close"), theme::color::textMuted,
                             theme::color::surfaceHover, this, 20);
    // The dialog is looked up from the bar at the time of the click, so the bar can be built
    // before it is placed in one.
    connect(m_close, &QToolButton::clicked, this, [this] { OverlayDialog::closeDialogOf(this); });
    row->addWidget(m_close);
}

void DialogTitleBar::addBesideTitle(QWidget *widget)
{
    widget->setParent(this);
    m_besideTitle->addWidget(widget, 0, Qt::AlignVCenter);
}

void DialogTitleBar::paintEvent(QPaintEvent *)
{
    // The card's top corners are rounded; the bar follows them.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal r = theme::radius::dialog;
    const QRectF box = rect();
    QPainterPath path;
    path.moveTo(box.left(), box.bottom() + 1);
    path.lineTo(box.left(), box.top() + r);
    // Qt counts angles counter-clockwise from three o'clock, so starting at 180 and sweeping -90
    // runs clockwise from the left edge to the top. The line before it ends at the arc's start,
    // one radius below the corner.
    path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(box.right() + 1 - r, box.top());
    path.arcTo(QRectF(box.right() + 1 - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(box.right() + 1, box.bottom() + 1);
    path.closeSubpath();
    painter.fillPath(path, theme::color::surfaceMuted);
    painter.setPen(theme::color::border);
    painter.drawLine(QPointF(box.left(), box.bottom() + 0.5), QPointF(box.right() + 1, box.bottom() + 0.5));
}
