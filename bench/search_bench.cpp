// The deep search on a keystroke: 10,000 entries of about 5 KB of JSON each (about 50 MB).
// Compares the index (derived data kept between keystrokes) with matching every entry afresh.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "core/entries/deep_search.h"
#include "core/entries/search_index.h"
#include "entries_bench_data.h"

namespace quorvel::bench {
namespace {

constexpr std::size_t kEntries = 10000;
constexpr std::size_t kBytesPerEntry = 5000;

const EntryList &entries()
{
    static const EntryList list = [] {
        EntryList made = benchEntries(kEntries, kBytesPerEntry);
        std::fprintf(stderr, "%zu entries, %.1f MB of JSON\n", made.size(), totalJsonBytes(made) / 1e6);
        return made;
    }();
    return list;
}

// Before timing anything: the index must give exactly what matchEntry gives.
void checkAgainstReference(const char *query)
{
    const EntryList sample(entries().begin(), entries().begin() + 500);
    SearchIndex index;
    const auto listed = index.filter(sample, query);
    std::size_t at = 0;
    for (const auto &entry : sample) {
        const auto expected = matchEntry(*entry, query);
        if (!expected)
            continue;
        if (at >= listed.size() || listed[at].entry != entry || listed[at].match != expected) {
            std::fprintf(stderr, "index and matchEntry disagree for \"%s\"\n", query);
            std::exit(1);
        }
        ++at;
    }
    if (at != listed.size()) {
        std::fprintf(stderr, "index lists too much for \"%s\"\n", query);
        std::exit(1);
    }
}

SearchIndex &preparedIndex()
{
    static SearchIndex index = [] {
        SearchIndex made;
        made.prepare(entries());
        return made;
    }();
    return index;
}

// One keystroke with the index warm: what the pane does while the user types.
void keystroke(benchmark::State &state, const char *query)
{
    checkAgainstReference(query);
    SearchIndex &index = preparedIndex();
    std::size_t listed = 0;
    for (auto _ : state) {
        auto result = index.filter(entries(), query);
        listed = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["listed"] = static_cast<double>(listed);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalJsonBytes(entries())));
}

// The first keystroke after the load: the index derives everything once.
void firstKeystroke(benchmark::State &state)
{
    for (auto _ : state) {
        SearchIndex index;
        auto result = index.filter(entries(), "zanzibar");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalJsonBytes(entries())));
}

// Without an index: every entry's JSON parsed again on each keystroke.
void keystrokeWithoutIndex(benchmark::State &state, const char *query)
{
    for (auto _ : state) {
        std::size_t listed = 0;
        for (const auto &entry : entries())
            listed += matchEntry(*entry, query).has_value();
        benchmark::DoNotOptimize(listed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalJsonBytes(entries())));
}

// No match anywhere: every text of every entry is looked at.
BENCHMARK_CAPTURE(keystroke, no_match, "zanzibar")->Unit(benchmark::kMillisecond);
// Common letters: nearly every entry matches early.
BENCHMARK_CAPTURE(keystroke, one_letter, "a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke, word, "wareh")->Unit(benchmark::kMillisecond);
// Non-ASCII, typed in capitals.
BENCHMARK_CAPTURE(keystroke, non_ascii, "SÃO P")->Unit(benchmark::kMillisecond);
// A rarer phrase that spans words of one comment.
BENCHMARK_CAPTURE(keystroke, phrase, "refund note premium")->Unit(benchmark::kMillisecond);
BENCHMARK(firstKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(keystrokeWithoutIndex, no_match, "zanzibar")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace quorvel::bench

BENCHMARK_MAIN();
