// The program's window: start-up to a listed saved-entries pane with 1,000 entries (about
// 10 MB), and one keystroke in the search over 10,000 entries (about 50 MB) up to the redrawn
// list. Runs on Qt's offscreen platform; the figures include building, laying out and painting
// the widgets, not the process start.

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "app_context.h"
#include "app_state.h"
#include "core/entries/storage_service.h"
#include "entries/entry_list_model.h"
#include "entries/entry_list_view.h"
#include "entries/left_pane.h"
#include "entries_bench_data.h"
#include "platform/platform_services.h"
#include "shell/main_screen.h"
#include "theme.h"

namespace {

QTemporaryDir *g_folder = nullptr;

QString entriesFile(std::size_t count, std::size_t bytesPerEntry)
{
    const QString file = g_folder->filePath(QStringLiteral("entries-%1.json").arg(count));
    if (!QFile::exists(file)) {
        quorvel::StorageService storage(file.toStdString(), quorvel::systemNow);
        (void)storage.loadAll();
        (void)storage.saveAll(quorvel::bench::benchEntries(count, bytesPerEntry));
    }
    return file;
}

void waitForLoad(const AppState &state)
{
    while (state.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Lays out and paints what a user would see now.
void settle(QWidget &window)
{
    QCoreApplication::processEvents();
    window.repaint();
}

void startupToListedPane(benchmark::State &state)
{
    const QString file = entriesFile(1000, 10000);
    PlatformServices &platform = desktopPlatformServices();
    double processCpu = 0;
    for (auto _ : state) {
        // Timed by hand: closing the window afterwards is not part of the start.
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpuStart = std::clock();
        AppState app(file);
        MainScreen window(AppContext{app, platform});
        window.setUpWindow();
        window.show();
        waitForLoad(app);
        settle(window);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        processCpu += double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        if (window.leftPane()->model()->rowCount() != 1000) {
            state.SkipWithError("the pane does not list the entries");
            return;
        }
    }
    // CPU time of every thread (the load runs on a worker): what the start costs on an idle machine.
    state.counters["process_cpu_ms"] = processCpu * 1000 / double(state.iterations());
    state.SetLabel("1,000 entries, " + std::to_string(QFileInfo(file).size() / 1000000) + " MB");
}

void keystrokeInSearch(benchmark::State &state)
{
    const QString file = entriesFile(10000, 5000);
    PlatformServices &platform = desktopPlatformServices();
    AppState app(file);
    MainScreen window(AppContext{app, platform});
    window.setUpWindow();
    window.show();
    waitForLoad(app);
    QLineEdit *search = window.leftPane()->searchField();
    search->setText(QStringLiteral("emai"));
    settle(window);
    bool longer = true;
    for (auto _ : state) {
        // Alternate between two queries a keystroke apart, so every round filters afresh.
        search->setText(longer ? QStringLiteral("email") : QStringLiteral("emai"));
        settle(window);
        longer = !longer;
    }
    state.SetLabel(std::to_string(window.leftPane()->model()->shownCount()) + " of 10,000 listed");
}

} // namespace

BENCHMARK(startupToListedPane)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(keystrokeInSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    // Once per process, before the window: the toolkit, then the fonts, icons and style.
    QElapsedTimer started;
    started.start();
    std::clock_t cpu = std::clock();
    QApplication app(argc, argv);
    std::printf("QApplication: %.1f ms wall, %.1f ms CPU\n", started.nsecsElapsed() / 1e6,
                double(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
    started.restart();
    cpu = std::clock();
    theme::install(app);
    std::printf("Theme (fonts, icons, style): %.1f ms wall, %.1f ms CPU\n", started.nsecsElapsed() / 1e6,
                double(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);

    QTemporaryDir folder;
    g_folder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
