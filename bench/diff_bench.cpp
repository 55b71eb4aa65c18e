// Comparing two documents that differ in 1 % of their values, beside reading them: the
// comparison should take about as long as reading both.

#include <cstdint>
#include <map>
#include <string>

#include "bench_inputs.h"
#include "diff_bench_data.h"
#include "core/diff/compact_json.h"
#include "core/diff/json_diff.h"
#include "core/json/json_reader.h"

namespace {

using quorvel::JsonValue;

struct Pair {
    std::string first;
    std::string second;
    // The lowest number of differences that the check in diffJson accepts.
    std::size_t differences = 0;
};

// Built on the first request for a size and then shared by the three benchmarks, also when the
// library calls one again to settle its iteration count. References into a std::map stay valid
// when other sizes are added.
const Pair &inputs(std::int64_t bytes)
{
    static std::map<std::int64_t, Pair> pairs;
    auto [it, inserted] = pairs.try_emplace(bytes);
    if (inserted) {
        it->second.first = quorvel::bench::benchInput(bytes);
        JsonValue changed = quorvel::parseJson(it->second.first);
        std::uint64_t count = 0;
        quorvel::bench::changeEveryHundredth(changed, count);
        it->second.second = quorvel::diff::compactJson(changed);
        // Places 100, 200 and so on are rewritten, so the division gives their number: 1234
        // scalars give 12.
        it->second.differences = count / 100;
    }
    return it->second;
}

// The yardstick for the other two: they report the same byte count, so the rates can be compared
// directly.
void readBoth(benchmark::State &state)
{
    const Pair &pair = inputs(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(quorvel::parseJson(pair.first));
        benchmark::DoNotOptimize(quorvel::parseJson(pair.second));
    }
    quorvel::bench::reportBytes(state, pair.first.size() + pair.second.size());
}

void diffJson(benchmark::State &state)
{
    const Pair &pair = inputs(state.range(0));
    const JsonValue first = quorvel::parseJson(pair.first);
    const JsonValue second = quorvel::parseJson(pair.second);
    // The reference: every changed value is one difference (two for a record whose "id" changed:
    // it is another record), and the patch gives the second back.
    const quorvel::diff::JsonDiff check = quorvel::diff::diffJson(first, second);
    // The patch is applied to a copy, since the timed loop still needs the unchanged first
    // document.
    JsonValue patched = first;
    quorvel::diff::applyPatch(patched, quorvel::diff::toJsonPatch(check.patch));
    // Allows up to a tenth more differences than changes: for 200 changes, 200 to 220 pass.
    // Comparing the patched copy with the second document then tests the patch itself.
    if (check.differences.size() < pair.differences || check.differences.size() > pair.differences * 11 / 10 ||
        !quorvel::diff::diffJson(patched, second).same()) {
        state.SkipWithError(("the comparison is wrong: " + std::to_string(check.differences.size()) +
                             " differences for " + std::to_string(pair.differences) + " changes")
                                .c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::diff::diffJson(first, second));
    state.counters["differences"] = static_cast<double>(check.differences.size());
    quorvel::bench::reportBytes(state, pair.first.size() + pair.second.size());
}

// Times the comparison together with writing its patch as text; the extra time over diffJson is
// the cost of the text.
void diffAndPatchText(benchmark::State &state)
{
    const Pair &pair = inputs(state.range(0));
    const JsonValue first = quorvel::parseJson(pair.first);
    const JsonValue second = quorvel::parseJson(pair.second);
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::diff::patchText(quorvel::diff::diffJson(first, second).patch));
    quorvel::bench::reportBytes(state, pair.first.size() + pair.second.size());
}

// Each size is a target in bytes for the first document; the second is derived from it.
BENCHMARK(readBoth)->Arg(1'000'000)->Arg(50'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(diffJson)->Arg(1'000'000)->Arg(50'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(diffAndPatchText)->Arg(1'000'000)->Arg(50'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
