// Checking that a text is JSON, without building its value.

#include "bench_inputs.h"
#include "core/json/json_reader.h"
#include "core/json_utils.h"

namespace {

void checkJsonSyntax(benchmark::State &state)
{
    const std::string &input = quorvel::bench::benchInput(state.range(0));
    for (auto _ : state)
        quorvel::checkJsonSyntax(input);
    quorvel::bench::reportBytes(state, input.size());
}
BENCHMARK(checkJsonSyntax) QUORVEL_BENCH_SIZES;

void validateJson(benchmark::State &state)
{
    const std::string &input = quorvel::bench::benchInput(state.range(0));
    if (!quorvel::validateJson(input).isValid) {
        state.SkipWithError("generated input is not valid");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::validateJson(input));
    quorvel::bench::reportBytes(state, input.size());
}
BENCHMARK(validateJson) QUORVEL_BENCH_SIZES;

} // namespace

BENCHMARK_MAIN();
