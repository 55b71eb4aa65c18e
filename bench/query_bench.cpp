// JSONPath queries over a large document (the generated records; 100 MB by default, or
// QUORVEL_BENCH_MB), over its value tree as the query bar runs them and over an index of its
// text as the command line does (BM_Index*). The document is read or indexed once before timing;
// each benchmark runs one query and reports the document's bytes per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_data.h"
#include "core/json/json_reader.h"
#include "core/query/query_evaluator.h"
#include "core/query/query_parser.h"
#include "core/tree/json_index.h"

namespace quorvel::bench {
namespace {

// Generated once, on the first call, and shared by every benchmark. The value tree and the index
// are both made from this one text, so the two groups of figures compare like with like.
const std::string &documentText()
{
    static const std::string text = [] {
        const char *megabytes = std::getenv("QUORVEL_BENCH_MB");
        // The size is in decimal megabytes: 5 in the variable gives 5,000,000 bytes, and without
        // the variable it is 100,000,000.
        const std::size_t size = (megabytes ? std::strtoul(megabytes, nullptr, 10) : 100) * 1000 * 1000;
        return BenchDataGenerator().generate(size);
    }();
    return text;
}

const JsonValue &documentValue()
{
    static const JsonValue value = parseJson(documentText());
    return value;
}

const tree::JsonIndex &documentIndex()
{
    // The text's own static is complete before the index is built from it, so at exit the text is
    // destroyed after the index.
    static const tree::JsonIndex index(documentText());
    return index;
}

// Shared by the value tree and the index, so both go through the same check, loop and counters.
// `minimumMatches` guards against timing a query that finds little or nothing.
template <class Document>
void runQueryOver(benchmark::State &state, const Document &doc, const char *text, bool paths,
                  std::size_t minimumMatches)
{
    // Parsed once, outside the loop, so the figures cover evaluation alone.
    const query::JsonPathQuery parsed = query::parseJsonPath(text);
    // Check before timing: the query finds what it should.
    const auto check = query::evaluateJsonPath(parsed, doc, {paths, {}});
    // An incomplete evaluation or too few matches ends the whole program with status 1, so the
    // benchmarks after it don't run either. A very small QUORVEL_BENCH_MB can cause this, as the
    // minimums are fixed.
    if (check.status != query::QueryStatus::complete || check.size() < minimumMatches) {
        std::fprintf(stderr, "%s: %zu matches, expected at least %zu\n", text, check.size(), minimumMatches);
        std::exit(1);
    }
    std::size_t matches = 0;
    for (auto _ : state) {
        // The result lives for one round, so freeing its matches is timed along with finding them.
        const auto result = query::evaluateJsonPath(parsed, doc, {paths, {}});
        matches = result.size();
        benchmark::DoNotOptimize(matches);
    }
    // Counts the text's size for both forms, whatever they take in memory: 10 rounds over 100 MB
    // count as 1,000 MB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * documentText().size()));
    state.counters["matches"] = static_cast<double>(matches);
}

void runQuery(benchmark::State &state, const char *text, bool paths, std::size_t minimumMatches)
{
    // The document is fetched as an argument, so the first call's parsing is over before the timed
    // loop begins.
    runQueryOver(state, documentValue(), text, paths, minimumMatches);
}

void runIndexQuery(benchmark::State &state, const char *text, bool paths, std::size_t minimumMatches)
{
    runQueryOver(state, documentIndex(), text, paths, minimumMatches);
}

void BM_QueryChildPath(benchmark::State &state)
{
    runQuery(state, "$[*].address.city", false, 1000);
}
void BM_QueryDescendantName(benchmark::State &state)
{
    runQuery(state, "$..lat", false, 1000);
}
void BM_QueryFilterComparison(benchmark::State &state)
{
    // Both conditions must hold for a record before its name is selected.
    runQuery(state, "$[?@.age > 40 && @.active == true].name", false, 1000);
}
void BM_QueryFilterSearch(benchmark::State &state)
{
    runQuery(state, "$[?search(@.bio, 'long.*bio')].index", false, 1000);
}
void BM_QueryEveryNodeWithPaths(benchmark::State &state)
{
    // The only query here that asks for paths; it selects every node below the root, hence the
    // higher minimum.
    runQuery(state, "$..*", true, 100000);
}

// From here on the same five queries run over the index, with the same minimums; keep each pair
// alike so that their times can be compared.
void BM_IndexQueryChildPath(benchmark::State &state)
{
    runIndexQuery(state, "$[*].address.city", false, 1000);
}
void BM_IndexQueryDescendantName(benchmark::State &state)
{
    runIndexQuery(state, "$..lat", false, 1000);
}
void BM_IndexQueryFilterComparison(benchmark::State &state)
{
    runIndexQuery(state, "$[?@.age > 40 && @.active == true].name", false, 1000);
}
void BM_IndexQueryFilterSearch(benchmark::State &state)
{
    runIndexQuery(state, "$[?search(@.bio, 'long.*bio')].index", false, 1000);
}
void BM_IndexQueryEveryNodeWithPaths(benchmark::State &state)
{
    runIndexQuery(state, "$..*", true, 100000);
}

BENCHMARK(BM_QueryChildPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryDescendantName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryFilterComparison)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryFilterSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryEveryNodeWithPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexQueryChildPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexQueryDescendantName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexQueryFilterComparison)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexQueryFilterSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexQueryEveryNodeWithPaths)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel::bench

BENCHMARK_MAIN();
