// The tree view's index over a large document (the generated records; 100 MB by default, or
// QUORVEL_BENCH_MB): building it, listing the children of the top array, and listing the
// children of an array of 1,000,000 elements (what expanding that node costs); building the
// compact index a command-line query walks. Reports each index's size beside the document's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_data.h"
#include "core/tree/json_index.h"
#include "core/tree/json_tree.h"

namespace quorvel::bench {
namespace {

const std::string &document()
{
    static const std::string text = [] {
        const char *megabytes = std::getenv("QUORVEL_BENCH_MB");
        const std::size_t size = (megabytes ? std::strtoul(megabytes, nullptr, 10) : 100) * 1000 * 1000;
        return BenchDataGenerator().generate(size);
    }();
    return text;
}

const std::string &millionElements()
{
    static const std::string text = [] {
        std::string out = "[";
        for (int i = 0; i < 1000000; ++i)
            out += i == 0 ? "{\"i\": " + std::to_string(i) + "}" : ",{\"i\": " + std::to_string(i) + "}";
        return out + "]";
    }();
    return text;
}

void BM_TreeBuild(benchmark::State &state)
{
    const std::string &text = document();
    std::size_t nodes = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const tree::JsonTree tree(text);
        nodes = tree.nodeCount();
        bytes = tree.indexBytes();
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["index_per_doc_byte"] = static_cast<double>(bytes) / static_cast<double>(text.size());
}

// The compact index a command-line query walks, beside the tree view's.
void BM_IndexBuild(benchmark::State &state)
{
    const std::string &text = document();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const tree::JsonIndex index(text);
        bytes = index.indexBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["index_per_doc_byte"] = static_cast<double>(bytes) / static_cast<double>(text.size());
}

void BM_TreeChildrenOfMillionElements(benchmark::State &state)
{
    const tree::JsonTree tree(millionElements());
    if (tree.childCount(tree::JsonTree::kRoot) != 1000000) {
        std::fprintf(stderr, "expected 1,000,000 elements\n");
        std::exit(1);
    }
    for (auto _ : state) {
        const auto children = tree.children(tree::JsonTree::kRoot);
        benchmark::DoNotOptimize(children.data());
    }
}

BENCHMARK(BM_TreeBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeChildrenOfMillionElements)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel::bench

BENCHMARK_MAIN();
