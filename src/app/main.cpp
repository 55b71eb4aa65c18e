#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app_state.h"
#include "platform/desktop_color_scheme.h"
#include "platform/platform_services.h"
#include "settings/theme_choice.h"
#include "shell/main_screen.h"
#include "shell/single_instance.h"
#include "theme.h"

namespace {

constexpr const char *kUsage = "Usage: quorvel [FILE...]\n"
                               "       quorvel --help | --version\n"
                               "\n"
                               "Opens the Quorvel window, a workbench for JSON, YAML, XML, TOML and\n"
                               "properties documents, with FILE in the editor. When Quorvel already\n"
                               "runs, its window comes forward and opens FILE instead. Saved entries\n"
                               "live in Quorvel/quorvel_entries.json in the documents folder.\n"
                               "\n"
                               "  -h, --help     print this text and exit\n"
                               "  -v, --version  print the version and exit\n";

// Answers --help and --version without a window (and without a display). Returns the exit
// status when the program should end here.
std::optional<int> answerWithoutWindow(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0) {
            std::printf("quorvel %s\n", QUORVEL_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}

// The files named on the command line, as absolute paths (a running program may have another
// working folder).
QStringList fileArguments(const QStringList &arguments)
{
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(u'-'))
            files << QFileInfo(arguments[i]).absoluteFilePath();
    }
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = answerWithoutWindow(argc, argv))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    // Ties the window to its desktop entry (the taskbar's icon and name on Wayland and X11).
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    theme::install(app);
    // Before the window is made, so that it starts in the chosen colours.
    DesktopColorScheme desktopScheme;
    ThemeChoice themeChoice(appSettings(), &desktopScheme);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/Quorvel.png")));

    PlatformServices &platform = desktopPlatformServices();
    const QString entriesFile = AppState::defaultEntriesFile(platform);
    const QStringList files = fileArguments(QApplication::arguments());
    SingleInstance instance(SingleInstance::keyFor(entriesFile));
    switch (instance.start(files)) {
    case SingleInstance::Start::handedOver:
        return 0;
    case SingleInstance::Start::busy:
        QMessageBox::information(nullptr, QStringLiteral("Quorvel"),
                                 QStringLiteral("Quorvel is already open and its window is busy. Try again when "
                                                "it responds."));
        return 1;
    case SingleInstance::Start::first:
        break;
    }

    // The state starts loading the entries file at once; the window works meanwhile.
    AppState state(entriesFile);
    MainScreen window({state, platform});
    window.setUpWindow();
    window.showNormal();
    window.raise();
    window.activateWindow();
    window.openFiles(files);
    QObject::connect(&instance, &SingleInstance::activated, &window, [&window](const QStringList &handed) {
        window.bringToFront();
        window.openFiles(handed);
    });
    return app.exec();
}
