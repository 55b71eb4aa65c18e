// Checking that a text is JSON, without building its value.

#include "bench_inputs.h"
#include <algorithm>
#include <cstring>

#include "core/json/json_reader.h"
#include "core/json/json_stream.h"
#include "core/json/json_validation.h"

namespace {

void checkJsonSyntax(benchmark::State &state)
{
    const std::string &input = quorvel::bench::benchInput(state.range(0));
    for (auto _ : state)
        quorvel::checkJsonSyntax(input);
    quorvel::bench::reportBytes(state, input.size());
}
BENCHMARK(checkJsonSyntax) QUORVEL_BENCH_SIZES;

// The same check on the text as a stream hands it over (quorvel-cli validate on a pipe or a
// large file): copied in pieces of 64 KB into the streamed text.
void checkStreamedJsonSyntax(benchmark::State &state)
{
    const std::string &input = quorvel::bench::benchInput(state.range(0));
    for (auto _ : state) {
        std::size_t at = 0;
        quorvel::StreamedText text([&](char *buffer, std::size_t capacity) {
            const std::size_t count = std::min({capacity, input.size() - at, std::size_t{1} << 16});
            std::memcpy(buffer, input.data() + at, count);
            at += count;
            return count;
        });
        quorvel::checkJsonSyntax(text);
    }
    quorvel::bench::reportBytes(state, input.size());
}
BENCHMARK(checkStreamedJsonSyntax) QUORVEL_BENCH_SIZES;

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
