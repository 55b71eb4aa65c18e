/*
 * Builds the program's buttons with a pointing-hand cursor and a style sheet from the theme. The
 * filled, outlined and text makers differ in the colours and style they pass to makeButton, which
 * does the common work; the icon-only one is a QToolButton and is set up on its own. A button made
 * without a parent belongs to the caller until it is given one.
 */
#include "widgets/buttons.h"

#include <QPushButton>
#include <QToolButton>

#include "icons.h"

namespace {

QPushButton *makeButton(const QString &icon, const QString &label, const QColor &iconColor, const QString &style,
                        QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    // An empty icon name means a label alone; the icon size then stays at the style's default.
    if (!icon.isEmpty()) {
        button->setIcon(icons::icon(icon, iconColor));
        button->setIconSize(QSize(18, 18));
    }
    return button;
}

} // namespace

QPushButton *makeFilledButton(const QString &icon, const QString &label, const QColor &fill, QWidget *parent)
{
    return makeButton(icon, label, theme::color::onBrand, theme::filledButtonStyle(fill), parent);
}

QPushButton *makeOutlinedButton(const QString &icon, const QString &label, const QColor &color, QWidget *parent)
{
    return makeButton(icon, label, color, theme::outlinedButtonStyle(color), parent);
}

QPushButton *makeTextButton(const QString &label, const QColor &color, QWidget *parent, const QString &icon)
{
    QColor hover = color;
    // The hover wash is the label's own colour at alpha 20 of 255, about 8 percent.
    hover.setAlpha(20);
    return makeButton(icon, label, color, theme::textButtonStyle(color, hover), parent);
}

QToolButton *makeIconButton(const QString &icon, const QString &tooltip, const QColor &color, const QColor &hover,
                            QWidget *parent, int iconSize)
{
    auto *button = new QToolButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    // There is no label to read out, so the tooltip text also serves as the accessible name.
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIcon(icons::icon(icon, color));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setStyleSheet(theme::iconButtonStyle(hover));
    return button;
}

void setButtonIcon(QPushButton *button, const QString &icon, const QColor &color)
{
    // An empty name removes the icon. The icon size is left as it was.
    button->setIcon(icon.isEmpty() ? QIcon() : icons::icon(icon, color));
}
