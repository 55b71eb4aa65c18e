#pragma once
// The program's image assets (Quorvel.png, mwlogo.png, upi.jpg), built into the program.

#include <QPixmap>
#include <QString>

namespace assets {

// The image `name` (for example "Quorvel.png"); a null pixmap when it cannot be loaded, so the
// caller shows its fall-back.
[[nodiscard]] QPixmap image(const QString &name);

// Where images are looked up (":/assets" unless changed); tests point it at an empty folder to
// see the fall-backs.
void setFolder(const QString &folder);

} // namespace assets
