#pragma once
// What the program needs from the desktop: file dialogs, the browser, the documents folder.
// Screens use this interface so that tests can put a fake in its place.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // Open-file dialog for one file of the given extensions (without dots), also offering all
    // files, opened in `folder` (empty: the dialog's own choice); the chosen path or none on
    // cancel.
    virtual std::optional<QString> chooseFileToOpen(const QStringList &extensions, const QString &folder) = 0;
    // Save-file dialog in `folder`, suggesting `suggestedName`, filtering by `extensions` (also
    // offering all files); a name typed without an extension gets the first one before the
    // dialog checks whether the file exists. The chosen path or none on cancel.
    virtual std::optional<QString> chooseFileToSave(const QString &title, const QString &suggestedName,
                                                    const QStringList &extensions, const QString &folder) = 0;
    // Opens a web address in the default browser; false when it cannot be opened.
    virtual bool openUrl(const QUrl &url) = 0;
    // The user's documents folder (it may not exist yet).
    virtual QString documentsFolder() = 0;
};

// The services of the running desktop (Qt's dialogs, QDesktopServices, QStandardPaths).
PlatformServices &desktopPlatformServices();
