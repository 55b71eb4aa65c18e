// The editor with a 10 MB JSON document: "Format & Validate" until the highlighted preview is on
// screen, and typing into the document. Reports the median time of each and the longest stretch
// the user-interface thread was busy without handling events (the window's longest freeze).
// Then a minified 2 MB document on a single line: a keystroke in it and the idle blinking caret,
// as it comes and after "Format to edit" (when the editor offers it).
//
//   editor_bench [megabytes=10] [runs=5]      (megabytes=0 runs only the single-line figures)

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <ctime>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app_state.h"
#include "bench_data.h"
#include "core/formats/format_converter.h"
#include "core/json/json_validation.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_panel.h"
#include "platform/platform_services.h"
#include "textview/json_syntax_view.h"
#include "theme.h"

namespace {

class NoDialogs final : public PlatformServices {
public:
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
        return QDir::tempPath();
    }
};

// CPU time of the calling thread, and of the whole process, in milliseconds. On a busy machine
// wall times stretch with the waiting for a core; CPU times show the work itself.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}

// Measures the longest time between two turns of the event loop while it runs: the longest the
// window could not react, as wall time and as the UI thread's own CPU time.
class FreezeMeter : public QObject {
public:
    FreezeMeter()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        m_longestWall = m_longestCpu = 0;
        m_clock.start();
        m_lastWall = 0;
        m_lastCpu = threadCpuMs();
        m_timer.start();
    }
    // The stretch that ends in `stop` counts too.
    void stop()
    {
        m_timer.stop();
        tick();
    }
    [[nodiscard]] double longestWallMs() const
    {
        return m_longestWall;
    }
    [[nodiscard]] double longestCpuMs() const
    {
        return m_longestCpu;
    }

private:
    void tick()
    {
        const double wall = double(m_clock.nsecsElapsed()) / 1e6;
        const double cpu = threadCpuMs();
        m_longestWall = std::max(m_longestWall, wall - m_lastWall);
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_lastWall = wall;
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_lastWall = 0;
    double m_lastCpu = 0;
    double m_longestWall = 0;
    double m_longestCpu = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string prettyDocument(std::size_t targetBytes)
{
    // The generator writes minified JSON; its pretty form is about 1.6 times longer.
    quorvel::bench::BenchDataGenerator generator;
    std::string pretty = quorvel::prettyPrintJson(generator.generate(targetBytes * 10 / 16));
    return pretty;
}

bool previewShown(const EntryEditorPanel &panel)
{
    const auto *view = panel.findChild<JsonSyntaxView *>();
    return !panel.isBusy() && panel.hasOutput() && view->isVisible() && view->laidOutLineCount() > 0 &&
           !view->lineFormats(view->topLine()).isEmpty();
}

void sendKey(QWidget *target, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// Median UI-thread CPU time of one keystroke (with its repaint) at the middle of the text.
double keystrokeMs(CodeEditor *editor, int keys)
{
    QTextCursor cursor(editor->document());
    cursor.setPosition(editor->document()->characterCount() / 2);
    editor->setTextCursor(cursor);
    editor->setFocus();
    editor->viewport()->repaint();
    QCoreApplication::processEvents();
    std::vector<double> cpu;
    for (int key = 0; key < keys; ++key) {
        const double before = threadCpuMs();
        sendKey(editor, Qt::Key_1, QStringLiteral("1"));
        editor->viewport()->repaint();
        editor->gutter()->repaint();
        QCoreApplication::processEvents();
        cpu.push_back(threadCpuMs() - before);
    }
    return median(cpu);
}

// The share of one core the program uses while the editor only blinks its caret, in percent.
double idleCaretPercent(CodeEditor *editor, int ms)
{
    editor->setFocus();
    QCoreApplication::processEvents();
    QEventLoop settle; // let pending work end first
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    QEventLoop idle;
    QTimer::singleShot(ms, &idle, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    const double before = processCpuMs();
    idle.exec();
    return 100.0 * (processCpuMs() - before) / (double(clock.nsecsElapsed()) / 1e6);
}

// Counts the paints of a widget, to show the caret really blinked.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// A minified 2 MB document on one line, as an editor shows it after a paste or an import.
void singleLineFigures(const AppContext &app, int runs)
{
    const std::string minified = quorvel::bench::BenchDataGenerator().generate(2 * 1000 * 1000);
    std::printf("Single line: %.1f MB of minified JSON on one line\n", double(minified.size()) / 1e6);
    EntryEditorPanel panel(app);
    panel.resize(1100, 700);
    panel.show();
    panel.activateWindow();
    QCoreApplication::processEvents();
    CodeEditor *editor = panel.editor();
    editor->replaceText(QString::fromStdString(minified));
    while (editor->filling())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    PaintCounter counter;
    editor->viewport()->installEventFilter(&counter);

    const int keys = std::max(runs, 5) * 4;
    std::printf("  keystroke in the line (%d keys, each with its repaint): UI thread CPU median %.2f ms "
                "(target 16 ms)\n",
                keys, keystrokeMs(editor, keys));
    counter.paints = 0;
    const double idle = idleCaretPercent(editor, 4000);
    std::printf("  idle blinking caret: %.2f %% of a core (target 1 %%), %d repaints in 4 s\n", idle, counter.paints);

    auto *formatToEdit = panel.findChild<QPushButton *>(QStringLiteral("formatToEditButton"));
    if (!formatToEdit || !formatToEdit->isVisible()) {
        std::printf("  no \"Format to edit\" offered\n");
        return;
    }
    formatToEdit->click();
    while (editor->filling() || panel.isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    std::printf("  after \"Format to edit\" (%d lines):\n", editor->lineCount());
    std::printf("    keystroke: UI thread CPU median %.2f ms\n", keystrokeMs(editor, keys));
    counter.paints = 0;
    const double formattedIdle = idleCaretPercent(editor, 4000);
    std::printf("    idle blinking caret: %.2f %% of a core, %d repaints in 4 s\n", formattedIdle, counter.paints);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::install(app);
    const std::size_t megabytes = argc > 1 ? std::size_t(std::atoi(argv[1])) : 10;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir home;
    NoDialogs platform;
    AppState state(home.filePath(QStringLiteral("quorvel_entries.json")));
    while (state.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    const std::string document = prettyDocument(megabytes * 1000 * 1000);
    const QString text = QString::fromStdString(document);
    int lines = 1;
    for (const char c : document)
        lines += c == '\n';
    if (megabytes == 0) {
        singleLineFigures(AppContext{state, platform}, runs);
        return 0;
    }
    std::printf("Document: %.1f MB of pretty JSON, %d lines\n", double(document.size()) / 1e6, lines);
    QElapsedTimer clock;
    clock.start();

    // Where the time of one "Format & Validate" goes, step by step, in CPU time of this thread
    // (best of the runs).
    {
        std::vector<double> toUtf8, validate, convert, prepare;
        for (int run = 0; run < runs; ++run) {
            double before = threadCpuMs();
            const QByteArray utf8 = text.toUtf8();
            toUtf8.push_back(threadCpuMs() - before);
            const std::string_view view(utf8.constData(), std::size_t(utf8.size()));
            before = threadCpuMs();
            const bool valid = quorvel::validateJson(view).isValid;
            validate.push_back(threadCpuMs() - before);
            before = threadCpuMs();
            const std::string out = quorvel::fromJson(view, quorvel::Format::json);
            convert.push_back(threadCpuMs() - before);
            before = threadCpuMs();
            const PreparedTextPtr prepared = prepareJsonText(out);
            prepare.push_back(threadCpuMs() - before);
            if (!valid || prepared->lineCount() < 2)
                return 1;
        }
        std::printf(
            "Steps off the UI thread, CPU time, best of %d: UTF-8 %.0f ms, validate %.0f ms, "
            "pretty %.0f ms, prepare for display %.0f ms\n\n",
            runs, *std::min_element(toUtf8.begin(), toUtf8.end()), *std::min_element(validate.begin(), validate.end()),
            *std::min_element(convert.begin(), convert.end()), *std::min_element(prepare.begin(), prepare.end()));
    }

    EntryEditorPanel panel(AppContext{state, platform});
    panel.resize(1100, 700);
    panel.show();
    QCoreApplication::processEvents();

    // Putting the document into the editor (import, paste, opening a large entry): it goes in
    // slice by slice while the window keeps turning.
    FreezeMeter meter;
    meter.start();
    clock.restart();
    const double loadCpu = threadCpuMs();
    panel.editor()->replaceText(text);
    while (panel.editor()->filling())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    meter.stop();
    std::printf("Putting the text into the editor: wall %.0f ms, UI thread CPU %.0f ms; longest freeze "
                "wall %.1f ms, UI thread CPU %.1f ms\n\n",
                double(clock.nsecsElapsed()) / 1e6, threadCpuMs() - loadCpu, meter.longestWallMs(),
                meter.longestCpuMs());

    auto *action = panel.findChild<QPushButton *>(QStringLiteral("actionButton"));
    std::vector<double> times, cpuTimes, freezes, cpuFreezes;
    for (int run = 0; run < runs; ++run) {
        panel.switchSource(quorvel::Format::json); // back to no result
        QCoreApplication::processEvents();
        meter.start();
        const double cpuBefore = processCpuMs();
        clock.restart();
        action->click();
        while (!previewShown(panel))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        panel.repaint();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        cpuTimes.push_back(processCpuMs() - cpuBefore);
        meter.stop();
        freezes.push_back(meter.longestWallMs());
        cpuFreezes.push_back(meter.longestCpuMs());
    }
    std::printf("Format & Validate to a shown, highlighted preview, %d runs (targets: 500 ms, freeze 50 ms)\n", runs);
    std::printf("  wall time median %.0f ms; CPU time (all threads) median %.0f ms\n", median(times), median(cpuTimes));
    std::printf("  longest freeze of the window: wall median %.1f ms, worst %.1f ms; "
                "UI thread CPU median %.1f ms, worst %.1f ms\n\n",
                median(freezes), *std::max_element(freezes.begin(), freezes.end()), median(cpuFreezes),
                *std::max_element(cpuFreezes.begin(), cpuFreezes.end()));

    // Typing in the middle of the document, each key followed by its repaint.
    CodeEditor *editor = panel.editor();
    QTextCursor cursor(editor->document()->findBlockByNumber(lines / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    editor->centerCursor();
    editor->setFocus();
    QCoreApplication::processEvents();
    std::vector<double> keys, keyCpu;
    const QString typed = QStringLiteral("\"typed\": 1234567890");
    for (int round = 0; round < 10; ++round) {
        for (const QChar c : typed) {
            const double cpuBefore = threadCpuMs();
            clock.restart();
            sendKey(editor, c.toUpper().unicode(), QString(c));
            editor->viewport()->repaint();
            editor->gutter()->repaint();
            QCoreApplication::processEvents();
            keys.push_back(double(clock.nsecsElapsed()) / 1e6);
            keyCpu.push_back(threadCpuMs() - cpuBefore);
        }
        clock.restart();
        sendKey(editor, Qt::Key_Return, QStringLiteral("\r"));
        editor->viewport()->repaint();
        editor->gutter()->repaint();
        QCoreApplication::processEvents();
        keys.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("Typing in the document (%zu keys, each with its repaint)\n", keys.size());
    std::printf("  wall median %.2f ms, worst %.2f ms; UI thread CPU median %.2f ms, worst %.2f ms\n", median(keys),
                *std::max_element(keys.begin(), keys.end()), median(keyCpu),
                *std::max_element(keyCpu.begin(), keyCpu.end()));
    const bool intact = editor->text().size() == editor->document()->characterCount() - 1;
    std::printf("  editor text kept in step: %s\n\n", intact ? "yes" : "NO");
    panel.hide();
    singleLineFigures(AppContext{state, platform}, runs);
    return intact ? 0 : 1;
}
