#pragma once
// Platform services for tests: file dialogs answer what the test set and remember what they were
// asked; nothing opens a real window or browser.

#include <QDir>
#include <QUrl>
#include <optional>

#include "platform/platform_services.h"

class FakePlatformServices final : public PlatformServices {
public:
    // The answers of the next dialogs (none: the user cancels).
    std::optional<QString> fileToOpen;
    std::optional<QString> fileToSave;
    QString documents = QDir::tempPath();

    // What the dialogs were last asked.
    int openCalls = 0;
    int saveCalls = 0;
    QStringList lastOpenExtensions;
    QString lastOpenFolder;
    QString lastSaveFolder;
    QString lastSaveTitle;
    QString lastSuggestedName;
    QStringList lastSaveExtensions;
    QList<QUrl> openedUrls;
    bool canOpen = true; // what openUrl answers

    std::optional<QString> chooseFileToOpen(const QStringList &extensions, const QString &folder) override
    {
        ++openCalls;
        lastOpenFolder = folder;
        lastOpenExtensions = extensions;
        return fileToOpen;
    }

    std::optional<QString> chooseFileToSave(const QString &title, const QString &suggestedName,
                                            const QStringList &extensions, const QString &folder) override
    {
        ++saveCalls;
        lastSaveFolder = folder;
        lastSaveTitle = title;
        lastSuggestedName = suggestedName;
        lastSaveExtensions = extensions;
        return fileToSave;
    }

    bool openUrl(const QUrl &url) override
    {
        openedUrls << url;
        return canOpen;
    }

    QString documentsFolder() override
    {
        return documents;
    }
};
