// A large JSON document through the whole window, as a user meets it: `quorvel FILE` (the window's
// openFiles, which the import and a drop share) until the document is validated and its preview
// is on screen, then Save until the viewer shows the saved entry and the entries file is written. Reports the wall time of each
// step, the process's peak memory against the file's size, and the longest gap a 10 ms timer on
// the user-interface thread saw (the longest freeze a user could feel).
//
//   large_document_bench [megabytes=10] [runs=3]
//
// Each run is a process of its own (the program re-runs itself with --file), so the peak memory
// of one run is not the generator's nor an earlier run's.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app_state.h"
#include "bench_data.h"
#include "core/json/json_validation.h"
#include "editor/entry_editor_panel.h"
#include "platform/platform_services.h"
#include "shell/main_screen.h"
#include "theme.h"
#include "viewer/view_entry_panel.h"

namespace {

class NoDialogs final : public PlatformServices {
public:
    explicit NoDialogs(QString folder) : m_folder(std::move(folder)) {}
    std::optional<QString> chooseFileToOpen(const QStringList &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseFileToSave(const QString &, const QString &, const QStringList &,
                                            const QString &) override
    {
        return std::nullopt;
    }
    bool openUrl(const QUrl &) override
    {
        return false;
    }
    QString documentsFolder() override
    {
        return m_folder;
    }

private:
    QString m_folder;
};

// The peak resident memory of this process image: VmHWM starts afresh at exec, unlike
// getrusage's maximum, which keeps the parent's peak from before the fork.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() * 1024 / 1e6;
    }
    return 0;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest gap between two ticks of a 10 ms timer on the user-interface thread, and the
// longest stretch of the UI thread's own CPU time between two ticks: on a busy machine the first
// also counts the waiting for a core, the second only the program's own work.
class FrameProbe : public QObject {
public:
    FrameProbe()
    {
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_clock.start();
        m_lastCpu = threadCpuMs();
        m_timer.start();
    }
    [[nodiscard]] double longestGapMs()
    {
        tick();
        return m_longest;
    }
    [[nodiscard]] double longestBusyMs()
    {
        tick();
        return m_longestCpu;
    }

private:
    void tick()
    {
        const double now = double(m_clock.nsecsElapsed()) / 1e6;
        const double cpu = threadCpuMs();
        m_longest = std::max(m_longest, now - m_last);
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_lastCpu = 0;
    double m_longest = 0;
    double m_longestCpu = 0;
};

template <typename Done>
bool waitFor(Done done, int timeoutMs = 600000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Sleeps until an event comes (the probe's timer brings one every 10 ms), so that the
        // benchmark's own waiting takes no core from the program's workers.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// One run in this process: prints "open_ms save_ms peak_mb freeze_ms idle_mb open_peak_mb
// open_freeze_ms busy_ms" (idle: the window before the document; open_: up to the shown preview).
int measure(const QString &file)
{
    QTemporaryDir home;
    NoDialogs platform(home.path());
    const QString entries = home.filePath(QStringLiteral("quorvel_entries.json"));
    AppState state(entries);
    MainScreen window(AppContext{state, platform});
    window.setUpWindow();
    window.resize(1200, 780);
    window.show();
    if (!waitFor([&] { return !state.isLoading(); }))
        return 1;
    QCoreApplication::processEvents();

    const double idleMb = peakMegabytes();
    FrameProbe probe;
    QElapsedTimer clock;
    clock.start();
    window.openFiles({file});
    EntryEditorPanel *editor = nullptr;
    const bool opened = waitFor([&] {
        editor = qobject_cast<EntryEditorPanel *>(window.rightPanel());
        return editor && !editor->isBusy() && editor->hasOutput();
    });
    window.repaint();
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    const double openPeakMb = peakMegabytes();
    const double openFreezeMs = probe.longestGapMs();
    if (!opened) {
        std::fprintf(stderr, "the document did not open\n");
        return 1;
    }

    clock.restart();
    editor->save();
    ViewEntryPanel *viewer = nullptr;
    const bool shown = waitFor([&] {
        viewer = qobject_cast<ViewEntryPanel *>(window.rightPanel());
        return viewer && !viewer->isConverting() && viewer->hasOutput() &&
               QFileInfo(entries).size() >= QFileInfo(file).size();
    });
    window.repaint();
    const double saveMs = double(clock.nsecsElapsed()) / 1e6;
    if (!shown) {
        std::fprintf(stderr, "the saved entry was not shown\n");
        return 1;
    }
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", openMs, saveMs, peakMegabytes(), probe.longestGapMs(), idleMb,
                openPeakMb, openFreezeMs, probe.longestBusyMs());
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string_view(argv[1]) == "--file") {
        QApplication app(argc, argv);
        theme::install(app);
        return measure(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const std::size_t megabytes = argc > 1 ? std::size_t(std::atoi(argv[1])) : 10;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("document_%1mb.json").arg(megabytes));
    qint64 bytes = 0;
    {
        // The generator writes minified JSON; its pretty form is about 1.6 times longer.
        quorvel::bench::BenchDataGenerator generator;
        const std::string pretty = quorvel::prettyPrintJson(generator.generate(megabytes * 1000 * 1000 * 10 / 16));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(pretty.data(), qint64(pretty.size())) != qint64(pretty.size()))
            return 1;
        bytes = qint64(pretty.size());
    }
    std::printf("Document: %.1f MB of pretty JSON, %d runs, each in its own process\n", double(bytes) / 1e6, runs);
    std::vector<double> open, save, peak, freeze, idle, openPeak, openFreeze, busy;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--file"), file});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::printf("  run %d failed\n", run + 1);
            return 1;
        }
        double o = 0, s = 0, p = 0, f = 0, i = 0, op = 0, of = 0, b = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf %lf %lf %lf %lf %lf", &o, &s, &p, &f,
                        &i, &op, &of, &b) != 8)
            return 1;
        busy.push_back(b);
        idle.push_back(i);
        openPeak.push_back(op);
        openFreeze.push_back(of);
        open.push_back(o);
        save.push_back(s);
        peak.push_back(p);
        freeze.push_back(f);
    }
    const double mb = double(bytes) / 1e6;
    std::printf("  open and validate, to the shown preview: median %.0f ms\n", median(open));
    std::printf("  save, to the viewer showing the entry:   median %.0f ms\n", median(save));
    std::printf("  peak memory: median %.0f MB (%.1f times the file); the window before the document %.0f MB, "
                "so the document's share %.1f times the file\n",
                median(peak), median(peak) / mb, median(idle), (median(peak) - median(idle)) / mb);
    std::printf("  up to the shown preview: peak memory median %.0f MB, longest gap median %.0f ms\n",
                median(openPeak), median(openFreeze));
    std::printf("  longest gap of a 10 ms timer on the UI thread: median %.0f ms, worst %.0f ms; the UI thread's "
                "longest own work between two ticks (CPU): median %.0f ms\n",
                median(freeze), *std::max_element(freeze.begin(), freeze.end()), median(busy));
    return 0;
}
