/*
 * Draws a checkable button as a rounded box with an optional icon and a label. The size hint and
 * the painting use the same padding, icon size and gap, so a change to one must be made in the
 * other. Colours are resolved at each paint from the checked, hovered and enabled states, so the
 * setters and hover events just store a value and ask for a repaint.
 */
#include "widgets/chip.h"

#include <QPainter>
#include <QPainterPath>

#include "icons.h"
#include "theme.h"

namespace {
constexpr int kIconSize = 16;
constexpr int kPadX = 10;
constexpr int kGap = 6;
constexpr int kHeight = 30;
} // namespace

Chip::Chip(const QString &icon, const QString &label, const QColor &accent, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_accent(accent), m_unselectedFill(theme::color::surface)
{
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(theme::uiFont(13, QFont::DemiBold));
    // Fixed both ways, so a layout gives the chip exactly its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::setUnselectedFill(const QColor &fill)
{
    m_unselectedFill = fill;
    update();
}

void Chip::setAccent(const QColor &accent)
{
    m_accent = accent;
    update();
}

QSize Chip::sizeHint() const
{
    const int iconPart = m_icon.isEmpty() ? 0 : kIconSize + kGap;
    // With an icon and a label 50 pixels wide this gives 20 + 22 + 50 = 92 by 30; without the
    // icon, 70 by 30.
    return {kPadX * 2 + iconPart + fontMetrics().horizontalAdvance(text()), kHeight};
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    // Kept colours may be of the scheme before a switch.
    const QColor accent = theme::adapt(m_accent);
    QColor fill = selected ? accent : theme::adapt(m_unselectedFill, true);
    // Hover shows on unselected chips alone; a selected one keeps its accent fill.
    if (!selected && m_hovered)
        fill = theme::color::surfaceHover;
    const QColor outline = selected ? accent : theme::color::border;
    QColor ink = selected ? theme::color::onBrand : theme::color::textMuted;
    // Comes last so that it overrides both inks; a disabled chip still shows by its fill whether
    // it is selected.
    if (!isEnabled())
        ink = theme::color::textFaint;

    QPainterPath box;
    // Half a pixel in on each side, so the 1-pixel outline falls on whole pixels and is not cut
    // off at the widget's edge.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::radius::medium, theme::radius::medium);
    painter.fillPath(box, fill);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(box);

    int x = kPadX;
    if (!m_icon.isEmpty()) {
        icons::paint(painter, QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), m_icon, ink);
        x += kIconSize + kGap;
    }
    painter.setPen(ink);
    // The extra pixel gives the text a little more than its measured width: in a 92-pixel chip
    // with an icon, x is 32 and 51 pixels are left for a 50-pixel label.
    painter.drawText(QRect(x, 0, width() - x - kPadX + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        painter.setPen(QPen(theme::color::primaryDeep, 1, Qt::DotLine));
        painter.drawPath(box);
    }
}

void Chip::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void Chip::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
