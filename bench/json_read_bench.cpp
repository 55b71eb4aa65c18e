// Reading JSON text into a value.

#include "bench_inputs.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace {

void parseJson(benchmark::State &state)
{
    const std::string &input = quorvel::bench::benchInput(state.range(0));
    // Values are compared, not texts, so the layout of the generated input does not matter. The
    // check runs before the timed loop and does not count towards the result.
    if (quorvel::parseJson(quorvel::prettyJson(quorvel::parseJson(input))) != quorvel::parseJson(input)) {
        state.SkipWithError("the value does not survive its pretty text");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::parseJson(input));
    quorvel::bench::reportBytes(state, input.size());
}
BENCHMARK(parseJson) QUORVEL_BENCH_SIZES;

} // namespace

BENCHMARK_MAIN();
