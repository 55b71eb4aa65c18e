// The program's tree view over a large document (the generated records; 100 MB by default, or
// QUORVEL_BENCH_MB): from the JSON text to the first painted tree (the index built as the worker
// thread builds it, then the view set up and painted), and the stall of the user-interface
// thread when a node of 1,000,000 elements is expanded and painted. Runs on Qt's offscreen
// platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_data.h"
#include "theme.h"
#include "tree/json_tree_view.h"

namespace {

const std::string &document()
{
    static const std::string text = [] {
        const char *megabytes = std::getenv("QUORVEL_BENCH_MB");
        const std::size_t size = (megabytes ? std::strtoul(megabytes, nullptr, 10) : 100) * 1000 * 1000;
        return quorvel::bench::BenchDataGenerator().generate(size);
    }();
    return text;
}

// One member holding 1,000,000 small objects, so that expanding it is a step of its own.
const std::string &millionElements()
{
    static const std::string text = [] {
        std::string out = "{\"items\": [";
        for (int i = 0; i < 1000000; ++i)
            out += (i == 0 ? "{\"i\": " : ",{\"i\": ") + std::to_string(i) + "}";
        return out + "]}";
    }();
    return text;
}

void firstPaintOfTree(benchmark::State &state)
{
    const std::string &text = document();
    JsonTreeView view;
    view.resize(900, 700);
    view.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto built = std::make_shared<const JsonTreeDocument>(text); // the worker's part
        view.setDocument(std::move(built));
        view.repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (view.treeView()->model()->rowCount(view.treeView()->model()->index(0, 0)) == 0) {
            state.SkipWithError("the tree shows no rows");
            return;
        }
        state.PauseTiming();
        view.setDocument(nullptr);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.SetLabel(std::to_string(text.size() / 1000000) + " MB");
}

void expandMillionElements(benchmark::State &state)
{
    const auto built = std::make_shared<const JsonTreeDocument>(millionElements());
    JsonTreeView view;
    view.resize(900, 700);
    view.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        view.setDocument(built); // a fresh model: the member's rows are not listed yet
        view.repaint();
        const QModelIndex items = view.model()->index(0, 0, view.model()->index(0, 0));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        view.treeView()->expand(items);
        view.repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (view.model()->rowCount(items) != 1000000) {
            state.SkipWithError("expected 1,000,000 rows");
            return;
        }
    }
}

} // namespace

BENCHMARK(firstPaintOfTree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(expandMillionElements)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    theme::install(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
