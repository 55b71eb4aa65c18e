/*
 * Looks images up by name under one process-wide folder path, held in a function-local static,
 * that setFolder() overwrites for every later image() call.
 */
#include "assets.h"

#include <QDir>

#include "resources.h"

namespace assets {

namespace {
QString &folder()
{
    static QString path = QStringLiteral(":/assets");
    return path;
}
} // namespace

QPixmap image(const QString &name)
{
    ensureAppResources();
    QPixmap pixmap;
    if (!pixmap.load(QDir(folder()).filePath(name)))
        return {};
    return pixmap;
}

void setFolder(const QString &path)
{
    folder() = path;
}

} // namespace assets
