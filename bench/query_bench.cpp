// JSONPath queries over a large document (the generated records; 100 MB by default, or
// QUORVEL_BENCH_MB). The document is read once before timing; each benchmark runs one query
// and reports the document's bytes per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_data.h"
#include "core/json/json_reader.h"
#include "core/query/query_evaluator.h"
#include "core/query/query_parser.h"

namespace quorvel::bench {
namespace {

struct Document {
    std::size_t bytes = 0;
    JsonValue value;
};

const Document &document()
{
    static const Document doc = [] {
        const char *megabytes = std::getenv("QUORVEL_BENCH_MB");
        const std::size_t size = (megabytes ? std::strtoul(megabytes, nullptr, 10) : 100) * 1000 * 1000;
        const std::string text = BenchDataGenerator().generate(size);
        return Document{text.size(), parseJson(text)};
    }();
    return doc;
}

void runQuery(benchmark::State &state, const char *text, bool paths, std::size_t minimumMatches)
{
    const Document &doc = document();
    const query::JsonPathQuery parsed = query::parseJsonPath(text);
    // Check before timing: the query finds what it should.
    const query::QueryResult check = query::evaluateJsonPath(parsed, doc.value, {paths, {}});
    if (check.status != query::QueryResult::Status::complete || check.size() < minimumMatches) {
        std::fprintf(stderr, "%s: %zu matches, expected at least %zu\n", text, check.size(), minimumMatches);
        std::exit(1);
    }
    std::size_t matches = 0;
    for (auto _ : state) {
        const query::QueryResult result = query::evaluateJsonPath(parsed, doc.value, {paths, {}});
        matches = result.size();
        benchmark::DoNotOptimize(matches);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.bytes));
    state.counters["matches"] = static_cast<double>(matches);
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
    runQuery(state, "$[?@.age > 40 && @.active == true].name", false, 1000);
}
void BM_QueryFilterSearch(benchmark::State &state)
{
    runQuery(state, "$[?search(@.bio, 'long.*bio')].index", false, 1000);
}
void BM_QueryEveryNodeWithPaths(benchmark::State &state)
{
    runQuery(state, "$..*", true, 100000);
}

BENCHMARK(BM_QueryChildPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryDescendantName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryFilterComparison)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryFilterSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryEveryNodeWithPaths)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel::bench

BENCHMARK_MAIN();
