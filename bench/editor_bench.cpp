// The editor with a 10 MB JSON document: "Format & Validate" until the highlighted preview is on
// screen, and typing into the document. Reports the median time of each and the longest stretch
// the user-interface thread was busy without handling events (the window's longest freeze).
//
//   editor_bench [megabytes=10] [runs=5]

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app_state.h"
#include "bench_data.h"
#include "core/json_utils.h"
#include "platform/platform_services.h"
#include "theme.h"
#include "views/code_editor.h"
#include "core/formats/format_converter.h"
#include "views/json_syntax_view.h"
#include "views/new_json_panel.h"

namespace {

class NoDialogs final : public PlatformServices {
public:
    std::optional<QString> chooseFileToOpen(const QStringList &) override { return std::nullopt; }
    std::optional<QString> chooseFileToSave(const QString &, const QString &, const QStringList &) override
    {
        return std::nullopt;
    }
    bool openUrl(const QUrl &) override { return false; }
    QString documentsFolder() override { return QDir::tempPath(); }
};

// Measures the longest time between two turns of the event loop while it runs.
class FreezeMeter : public QObject {
public:
    FreezeMeter()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // Milliseconds; the stretch that ends in `stop` counts too.
    double stop()
    {
        m_timer.stop();
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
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

bool previewShown(const NewJsonPanel &panel)
{
    const auto *view = panel.findChild<JsonSyntaxView *>();
    return !panel.isBusy() && panel.output() && view->isVisible() && view->laidOutLineCount() > 0 &&
           !view->lineFormats(view->topLine()).isEmpty();
}

void sendKey(QWidget *target, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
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
    std::printf("Document: %.1f MB of pretty JSON, %d lines\n", double(document.size()) / 1e6, lines);
    QElapsedTimer clock;
    clock.start();

    // Where the time of one "Format & Validate" goes, step by step (best of the runs: the least
    // disturbed by other work on the machine).
    {
        std::vector<double> toUtf8, validate, convert, prepare;
        for (int run = 0; run < runs; ++run) {
            clock.restart();
            const QByteArray utf8 = text.toUtf8();
            toUtf8.push_back(double(clock.nsecsElapsed()) / 1e6);
            const std::string_view view(utf8.constData(), std::size_t(utf8.size()));
            clock.restart();
            const bool valid = quorvel::validateJson(view).isValid;
            validate.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            const std::string out = quorvel::convertFormat(view, quorvel::OutputFormat::json);
            convert.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            const PreparedTextPtr prepared = prepareJsonText(out);
            prepare.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (!valid || prepared->lineCount() < 2)
                return 1;
        }
        std::printf("Steps on the worker thread, best of %d: UTF-8 %.0f ms, validate %.0f ms, pretty %.0f ms, "
                    "prepare for display %.0f ms\n\n",
                    runs, *std::min_element(toUtf8.begin(), toUtf8.end()),
                    *std::min_element(validate.begin(), validate.end()),
                    *std::min_element(convert.begin(), convert.end()),
                    *std::min_element(prepare.begin(), prepare.end()));
    }

    NewJsonPanel panel(AppContext{state, platform});
    panel.resize(1100, 700);
    panel.show();
    QCoreApplication::processEvents();

    clock.restart();
    panel.editor()->setPlainText(text);
    QCoreApplication::processEvents();
    std::printf("Loading the text into the editor (the editor's own cost, once): %.0f ms\n\n",
                double(clock.nsecsElapsed()) / 1e6);

    auto *action = panel.findChild<QPushButton *>(QStringLiteral("actionButton"));
    FreezeMeter meter;
    std::vector<double> times;
    std::vector<double> freezes;
    for (int run = 0; run < runs; ++run) {
        panel.switchSource(quorvel::OutputFormat::json); // back to no result
        QCoreApplication::processEvents();
        meter.start();
        clock.restart();
        action->click();
        while (!previewShown(panel))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        freezes.push_back(meter.stop());
    }
    std::printf("Format & Validate to a shown, highlighted preview (%d runs)\n", runs);
    std::printf("  median %.0f ms (target 500)   longest freeze: median %.1f ms, worst %.1f ms (target 50)\n\n",
                median(times), median(freezes), *std::max_element(freezes.begin(), freezes.end()));

    // Typing in the middle of the document, each key followed by its repaint.
    CodeEditor *editor = panel.editor();
    QTextCursor cursor(editor->document()->findBlockByNumber(lines / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    editor->centerCursor();
    editor->setFocus();
    QCoreApplication::processEvents();
    std::vector<double> keys;
    const QString typed = QStringLiteral("\"typed\": 1234567890");
    for (int round = 0; round < 10; ++round) {
        for (const QChar c : typed) {
            clock.restart();
            sendKey(editor, c.toUpper().unicode(), QString(c));
            editor->viewport()->repaint();
            editor->gutter()->repaint();
            QCoreApplication::processEvents();
            keys.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        clock.restart();
        sendKey(editor, Qt::Key_Return, QStringLiteral("\r"));
        editor->viewport()->repaint();
        editor->gutter()->repaint();
        QCoreApplication::processEvents();
        keys.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("Typing in the document (%zu keys, each with its repaint)\n", keys.size());
    std::printf("  median %.2f ms, worst %.2f ms\n", median(keys), *std::max_element(keys.begin(), keys.end()));
    const bool intact = editor->text().size() == editor->document()->characterCount() - 1;
    std::printf("  editor text kept in step: %s\n", intact ? "yes" : "NO");
    return intact ? 0 : 1;
}
