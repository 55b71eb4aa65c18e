#pragma once
// Material Symbols (rounded) by name, drawn in any colour. Names are those the screens use
// (`delete_outline`, `payment`, ...); the few that the icon set spells differently are mapped.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

namespace icons {

// The icon set's file name (without ".svg") for a screen's icon name; a "-fill" suffix is kept.
[[nodiscard]] QString setName(const QString &name);
// True when the icon is built into the program.
[[nodiscard]] bool exists(const QString &name);

// The icon as a square pixmap of `size` logical pixels in `color` (cached); a null pixmap
// when the icon is missing. `devicePixelRatio` 0 means the application's.
[[nodiscard]] QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 0);
// The icon in `color` for buttons and labels, drawn sharp at whatever size they ask for.
[[nodiscard]] QIcon icon(const QString &name, const QColor &color);
// Paints the icon into `rect` (for delegates and custom widgets).
void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);

} // namespace icons
