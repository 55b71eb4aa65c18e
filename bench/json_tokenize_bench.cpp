// Cutting pretty JSON text into highlighting tokens.

#include "bench_inputs.h"
#include "core/json/json_tokenizer.h"
#include "core/json/json_validation.h"

namespace {

void tokenizePrettyJson(benchmark::State &state)
{
    const std::string text = quorvel::prettyPrintJson(quorvel::bench::benchInput(state.range(0)));
    // The token lengths must add up to the length of the text, so a piece dropped between two
    // tokens stops the benchmark before it is timed. Throughput is counted on the pretty text,
    // which is what the tokenizer reads.
    std::size_t joined = 0;
    for (const quorvel::JsonToken &token : quorvel::tokenizePrettyJson(text))
        joined += token.text.size();
    if (joined != text.size()) {
        state.SkipWithError("tokens do not cover the text");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::tokenizePrettyJson(text));
    quorvel::bench::reportBytes(state, text.size());
}
BENCHMARK(tokenizePrettyJson) QUORVEL_BENCH_SIZES;

} // namespace

BENCHMARK_MAIN();
