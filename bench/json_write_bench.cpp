// Writing pretty JSON text: from a value, straight from text (the formatter's path), and the
// array of a JSON Lines text (the editor's import), beside the same array read as one text.

#include "bench_inputs.h"
#include "core/json/json_lines.h"
#include "core/json/json_pretty_stream.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/json/json_validation.h"

namespace {

// Parsing happens before the loop, so only the writing is timed. Throughput counts the bytes of
// pretty text produced, whereas the text-based benchmarks below count the bytes they read; compare
// their MB/s with that in mind.
void prettyJson(benchmark::State &state)
{
    const std::string &input = quorvel::bench::benchInput(state.range(0));
    const quorvel::JsonValue value = quorvel::parseJson(input);
    std::size_t written = 0;
    for (auto _ : state) {
        const std::string text = quorvel::prettyJson(value);
        written = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    quorvel::bench::reportBytes(state, written);
}
BENCHMARK(prettyJson) QUORVEL_BENCH_SIZES;

void prettyPrintJson(benchmark::State &state)
{
    const std::string &input = quorvel::bench::benchInput(state.range(0));
    // The path straight from text must give exactly what parsing and then writing the value gives;
    // otherwise the two timings would describe different work.
    if (quorvel::prettyPrintJson(input) != quorvel::prettyJson(quorvel::parseJson(input))) {
        state.SkipWithError("streamed text differs from the value's pretty text");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::prettyPrintJson(input));
    quorvel::bench::reportBytes(state, input.size());
}
BENCHMARK(prettyPrintJson) QUORVEL_BENCH_SIZES;

void writePrettyJsonToSink(benchmark::State &state)
{
    const std::string &input = quorvel::bench::benchInput(state.range(0));
    std::size_t written = 0;
    // The pieces are counted and dropped, so unlike prettyPrintJson this loop does not include
    // holding the whole result as one string.
    const quorvel::TextSink sink = [&written](std::string_view piece) { written += piece.size(); };
    for (auto _ : state)
        quorvel::writePrettyJson(input, sink);
    quorvel::bench::reportBytes(state, input.size());
}
BENCHMARK(writePrettyJsonToSink) QUORVEL_BENCH_SIZES;

// The records of the input, one compact document per line.
const std::string &jsonLinesInput(std::int64_t bytes)
{
    static std::map<std::int64_t, std::string> inputs;
    auto [it, inserted] = inputs.try_emplace(bytes);
    if (inserted) {
        // The generated input must be an array, as each of its elements becomes one line. Compact
        // writing matters here: a newline ends a document in JSON Lines, so a record spread over
        // several lines would be cut apart.
        const quorvel::JsonValue records = quorvel::parseJson(quorvel::bench::benchInput(bytes));
        for (const quorvel::JsonValue &record : records.asArray())
            it->second.append(quorvel::prettyJson(record, {.compact = true})).push_back('\n');
    }
    return it->second;
}

// The lines were made from the same generated array, so joining them again must give that array's
// pretty text. Throughput counts the bytes of the lines, not of the array.
void jsonLinesArray(benchmark::State &state)
{
    const std::string &lines = jsonLinesInput(state.range(0));
    if (quorvel::jsonLinesArray(lines) != quorvel::prettyPrintJson(quorvel::bench::benchInput(state.range(0)))) {
        state.SkipWithError("the array differs from the records' pretty text");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::jsonLinesArray(lines));
    quorvel::bench::reportBytes(state, lines.size());
}
BENCHMARK(jsonLinesArray) QUORVEL_BENCH_SIZES;

void numberTextOfDoubles(benchmark::State &state)
{
    // The value changes on each pass, so numbers of many sizes and digit counts are written: 0.1,
    // 0.138, 0.19006 and so on. After about 227 steps it passes 1e30 and starts again at 0.1,
    // which keeps it from growing to infinity. The small update is part of the measured time, and
    // with no bytes reported the result is time per number.
    double value = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quorvel::numberText(value));
        value = value * 1.37 + 1e-3;
        if (value > 1e30)
            value = 0.1;
    }
}
BENCHMARK(numberTextOfDoubles);

} // namespace

BENCHMARK_MAIN();
