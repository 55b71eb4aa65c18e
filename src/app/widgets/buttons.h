#pragma once
// The program's buttons, made in one way everywhere: filled, outlined, text and icon-only.

#include <QColor>
#include <QString>

#include "theme.h"

class QPushButton;
class QToolButton;
class QWidget;

// A filled button (white label on `fill`) with an optional leading icon.
QPushButton *makeFilledButton(const QString &icon, const QString &label, const QColor &fill = theme::color::primary,
                              QWidget *parent = nullptr);
// An outlined button: icon and label in `color`, a grey outline.
QPushButton *makeOutlinedButton(const QString &icon, const QString &label, const QColor &color,
                                QWidget *parent = nullptr);
// A text button (no fill, no outline) in `color`, optionally with a leading icon.
QPushButton *makeTextButton(const QString &label, const QColor &color = theme::color::primary,
                            QWidget *parent = nullptr, const QString &icon = {});
// A compact icon-only button with a tooltip; `hover` fills it under the pointer.
QToolButton *makeIconButton(const QString &icon, const QString &tooltip, const QColor &color = theme::color::textMuted,
                            const QColor &hover = theme::color::surfaceHover, QWidget *parent = nullptr,
                            int iconSize = 18);

// Gives an existing button another icon and icon colour (for confirmations such as "Copied!").
void setButtonIcon(QPushButton *button, const QString &icon, const QColor &color);
