/*
 * Provides the desktop's file dialogs, URL opening and documents folder through Qt, behind the
 * PlatformServices interface. The dialogs belong to whichever window is active, and a cancelled
 * one comes back as an empty optional.
 */
#include "platform/platform_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

// For "json" and "yaml" with the label "Documents" this gives "Documents (*.json *.yaml)" and then
// "All files (*)".
QStringList filtersFor(const QStringList &extensions, const QString &label)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return {QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' '))), QStringLiteral("All files (*)")};
}

class DesktopPlatformServices final : public PlatformServices {
public:
    std::optional<QString> chooseFileToOpen(const QStringList &extensions, const QString &folder) override
    {
        // The static call takes its filters as one string separated by ";;", unlike the dialog
        // object below, which takes the list.
        const QString path = QFileDialog::getOpenFileName(
            QApplication::activeWindow(), QString(), folder,
            filtersFor(extensions, QStringLiteral("Documents")).join(QStringLiteral(";;")));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    std::optional<QString> chooseFileToSave(const QString &title, const QString &suggestedName,
                                            const QStringList &extensions, const QString &folder) override
    {
        // A dialog object rather than the static call: only it takes a default suffix, so that
        // "ann" becomes "ann.properties" before the dialog asks about replacing a file.
        QFileDialog dialog(QApplication::activeWindow(), title, folder);
        dialog.setObjectName(QStringLiteral("saveFileDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The first extension is both the label and the default suffix: "properties" gives
        // "PROPERTIES files". value(0) yields an empty string for an empty list, where indexing
        // would be out of range.
        const QString first = extensions.value(0);
        dialog.setNameFilters(filtersFor(extensions, first.toUpper() + QStringLiteral(" files")));
        dialog.setDefaultSuffix(first);
        dialog.selectFile(suggestedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog.selectedFiles().first();
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    bool openUrl(const QUrl &url) override
    {
        // An invalid URL returns false without being passed to the desktop.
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
    // Made on the first call and kept until the program ends; callers share this one object and
    // must not delete it.
    static DesktopPlatformServices services;
    return services;
}
