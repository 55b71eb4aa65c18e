// Auto-fix on generated records: text that is JSON already, text that the textual steps repair,
// text that needs the lenient stage, and text that is refused only at its very end.

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "bench_inputs.h"
#include "core/auto_fix.h"
#include "core/json/json_validation.h"

namespace {

using Damage = std::function<std::string(std::string)>;

std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(text, start, at - start);
        out += to;
    }
    out.append(text, start);
    return out;
}

// The damaged input and the pretty text it must repair to (empty when it must be refused).
const std::pair<std::string, std::string> &damagedInput(const char *name, std::int64_t bytes, const Damage &damage)
{
    static std::map<std::pair<std::string, std::int64_t>, std::pair<std::string, std::string>> inputs;
    auto [it, inserted] = inputs.try_emplace({name, bytes});
    if (inserted) {
        const std::string &valid = quorvel::bench::benchInput(bytes);
        it->second.first = damage(valid);
        it->second.second = quorvel::prettyPrintJson(valid);
    }
    return it->second;
}

void run(benchmark::State &state, const char *name, const Damage &damage, bool repairable)
{
    const auto &[input, expected] = damagedInput(name, state.range(0), damage);
    const auto fixed = quorvel::tryAutoFixJson(input);
    if (repairable ? fixed != expected : fixed.has_value()) {
        state.SkipWithError("unexpected repair");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::tryAutoFixJson(input));
    quorvel::bench::reportBytes(state, input.size());
}

void alreadyJson(benchmark::State &state)
{
    run(
        state, "valid", [](std::string text) { return text; }, true);
}

// Every textual step runs; only the trailing-comma step changes the text.
void trailingComma(benchmark::State &state)
{
    run(
        state, "trailing",
        [](std::string text) {
            // A character, not a string: GCC 12 warns falsely (-Wrestrict) on insert(pos, "...").
            text.insert(text.end() - 1, ',');
            return text;
        },
        true);
}

// Records on their own lines without commas between them: only the lenient stage repairs it.
void missingCommas(benchmark::State &state)
{
    run(
        state, "commas", [](std::string text) { return replaceAll(std::move(text), "},{", "}\n{"); }, true);
}

// A stray colon at the end: every stage reads the whole text before giving up.
void refusedAtTheEnd(benchmark::State &state)
{
    run(
        state, "refused", [](std::string text) { return text + " :"; }, false);
}

#define QUORVEL_AUTO_FIX_SIZES ->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)
BENCHMARK(alreadyJson) QUORVEL_AUTO_FIX_SIZES;
BENCHMARK(trailingComma) QUORVEL_AUTO_FIX_SIZES;
BENCHMARK(missingCommas) QUORVEL_AUTO_FIX_SIZES;
BENCHMARK(refusedAtTheEnd) QUORVEL_AUTO_FIX_SIZES;

} // namespace

BENCHMARK_MAIN();
