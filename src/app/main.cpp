#include <QApplication>
#include <QLocale>

#include "app_state.h"
#include "platform/platform_services.h"
#include "shell/main_screen.h"
#include "theme.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    theme::install(app);

    PlatformServices &platform = desktopPlatformServices();
    // The state starts loading the entries file at once; the window works meanwhile.
    AppState state(AppState::defaultEntriesFile(platform));
    MainScreen window({state, platform});
    window.setUpWindow();
    window.showNormal();
    window.raise();
    window.activateWindow();
    return app.exec();
}
