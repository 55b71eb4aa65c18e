// The read-only view with a 10 MB document in each format: how long it takes to prepare the text
// (off the UI thread) and to paint the view at the top and after jumps through the text, coloured
// and, for comparison, as plain text. Reports medians of the paint times in UI thread CPU time.
//
//   view_paint_bench [megabytes=10] [jumps=40]

#include <QApplication>
#include <ctime>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench_data.h"
#include "core/formats/format_converter.h"
#include "textview/plain_text_view.h"
#include "theme.h"

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures {
    double prepareMs;
    double firstPaintMs;
    double jumpPaintMs;
    bool coloured;
};

// Prepares `text` (UTF-8, as the viewer's conversions give it), shows it at the top, then jumps
// to `jumps` places (the same for every format in proportion to its length), painting after each.
Figures measure(PlainTextView &view, const std::shared_ptr<const std::string> &text, std::optional<quorvel::Format> format,
                int jumps)
{
    Figures figures{};
    double before = threadCpuMs();
    const PreparedTextPtr prepared = format ? prepareText(text, *format) : preparePlainText(text);
    figures.prepareMs = threadCpuMs() - before;

    before = threadCpuMs();
    view.setPreparedText(prepared);
    view.viewport()->repaint();
    figures.firstPaintMs = threadCpuMs() - before;
    figures.coloured = !view.lineFormats(view.topLine()).isEmpty() || !view.lineFormats(view.topLine() + 1).isEmpty();

    std::mt19937 random(7);
    std::vector<double> paints;
    for (int jump = 0; jump < jumps; ++jump) {
        const int line = int(std::uniform_int_distribution<int>(0, prepared->lineCount() - 1)(random));
        before = threadCpuMs();
        view.scrollToLine(line);
        view.viewport()->repaint();
        paints.push_back(threadCpuMs() - before);
    }
    figures.jumpPaintMs = median(paints);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::install(app);
    const std::size_t megabytes = argc > 1 ? std::size_t(std::atoi(argv[1])) : 10;
    const int jumps = argc > 2 ? std::atoi(argv[2]) : 40;

    quorvel::bench::BenchDataGenerator generator;
    // Under one member, as TOML and properties need an object at the top.
    const std::string json = "{\"data\": " + generator.generate(megabytes * 1000 * 1000 * 10 / 16) + "}";

    PlainTextView view;
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();

    std::printf("%-11s %8s %9s | %-27s | %-27s\n", "", "", "", "coloured, CPU ms", "plain, CPU ms");
    std::printf("%-11s %8s %9s | %8s %8s %9s | %8s %8s %9s\n", "format", "MB", "lines", "prepare", "top", "jump med",
                "prepare", "top", "jump med");
    for (const quorvel::Format format : quorvel::kAllFormats) {
        std::string converted;
        try {
            converted = quorvel::fromJson(json, format);
        } catch (const std::exception &error) {
            std::printf("%-11s cannot be written: %s\n", quorvel::fileExtension(format).data(), error.what());
            continue;
        }
        const auto text = std::make_shared<const std::string>(std::move(converted));
        const Figures coloured = measure(view, text, format, jumps);
        const Figures plain = measure(view, text, std::nullopt, jumps);
        if (!coloured.coloured)
            std::printf("(no colours shown for %s)\n", quorvel::fileExtension(format).data());
        std::printf("%-11s %8.1f %9d | %8.0f %8.2f %9.2f | %8.0f %8.2f %9.2f\n", quorvel::fileExtension(format).data(),
                    double(text->size()) / 1e6, view.preparedText()->lineCount(), coloured.prepareMs,
                    coloured.firstPaintMs, coloured.jumpPaintMs, plain.prepareMs, plain.firstPaintMs,
                    plain.jumpPaintMs);
    }
    return 0;
}
