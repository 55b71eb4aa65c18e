#include "platform/platform_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

QString filterFor(const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(' '));
}

class DesktopPlatformServices final : public PlatformServices {
public:
    std::optional<QString> chooseFileToOpen(const QStringList &extensions) override
    {
        const QString path =
            QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), filterFor(extensions));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    std::optional<QString> chooseFileToSave(const QString &title, const QString &suggestedName,
                                            const QStringList &extensions) override
    {
        const QString path =
            QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggestedName, filterFor(extensions));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    bool openUrl(const QUrl &url) override
    {
        return url.isValid() && QDesktopServices::openUrl(url);
    }

    QString documentsFolder() override
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
};

} // namespace

PlatformServices &desktopPlatformServices()
{
    static DesktopPlatformServices services;
    return services;
}
