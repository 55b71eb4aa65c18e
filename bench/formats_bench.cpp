// The format conversions, both ways, on generated records: JSON text to each format and back.

#include "bench_inputs.h"
#include "core/formats/format_converter.h"
#include "core/formats/yaml_format.h"
#include "yaml_tiny_values.h"

namespace {

using quorvel::Format;

// The records as one object, so that TOML and properties can take them too.
const std::string &objectInput(std::int64_t bytes)
{
    // Each size is built once, on first use, and later calls return the same string; map elements
    // do not move, so the references stay valid. The generated array becomes the value of a single
    // "records" key.
    static std::map<std::int64_t, std::string> inputs;
    auto [it, inserted] = inputs.try_emplace(bytes);
    if (inserted)
        it->second = "{\"records\":" + quorvel::bench::benchInput(bytes) + "}";
    return it->second;
}

// Throughput is counted on the JSON read, not on the text written, so the figures of different
// formats for one size rest on the same byte count.
void convertTo(benchmark::State &state, Format format)
{
    const std::string &input = objectInput(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::fromJson(input, format));
    quorvel::bench::reportBytes(state, input.size());
}

// The text in the other format is made before the timing, and throughput counts that text's bytes,
// not those of the JSON it came from. The YAML check compares with the JSON passed through
// fromJson rather than with the raw input, so that both sides have the converter's own layout.
void convertFrom(benchmark::State &state, Format format)
{
    const std::string &json = objectInput(state.range(0));
    const std::string input = quorvel::fromJson(json, format);
    // YAML is the one format that gives every document back unchanged.
    if (format == Format::yaml &&
        quorvel::toJson(input, format) != quorvel::fromJson(json, Format::json)) {
        // SkipWithError does not leave the function, so the return is needed to keep the loop from
        // running.
        state.SkipWithError("reading back gives another document");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::toJson(input, format));
    quorvel::bench::reportBytes(state, input.size());
}

void yamlToJsonInPieces(benchmark::State &state)
{
    const std::string input = quorvel::fromJson(objectInput(state.range(0)), Format::yaml);
    // The sink only adds up lengths, so the loop does not include collecting the output into one
    // string. It captures written by reference and must not outlive it.
    std::size_t written = 0;
    const quorvel::TextSink sink = [&written](std::string_view piece) { written += piece.size(); };
    for (auto _ : state)
        quorvel::yamlToJson(input, sink);
    quorvel::bench::reportBytes(state, input.size());
}

// YAML made only of tiny values (1 MB): the reader's cost per value rather than per byte.
void yamlTinyValuesToJson(benchmark::State &state, quorvel::bench::TinyYaml shape)
{
    // The size is fixed here and state.range is not read, which is why the registrations of this
    // benchmark take no size arguments.
    const std::string input = quorvel::bench::tinyYaml(shape, 1'000'000);
    std::size_t written = 0;
    const quorvel::TextSink sink = [&written](std::string_view piece) { written += piece.size(); };
    for (auto _ : state)
        quorvel::yamlToJson(input, sink);
    quorvel::bench::reportBytes(state, input.size());
}

// The second macro argument is the label shown in the benchmark's name, and the third is passed on
// as format. The sizes that follow must supply an argument, since the functions read
// state.range(0).
BENCHMARK_CAPTURE(convertTo, yaml, Format::yaml) QUORVEL_BENCH_SIZES;
BENCHMARK_CAPTURE(convertTo, xml, Format::xml) QUORVEL_BENCH_SIZES;
BENCHMARK_CAPTURE(convertTo, toml, Format::toml) QUORVEL_BENCH_SIZES;
BENCHMARK_CAPTURE(convertTo, properties, Format::properties) QUORVEL_BENCH_SIZES;
BENCHMARK_CAPTURE(convertFrom, yaml, Format::yaml) QUORVEL_BENCH_SIZES;
BENCHMARK_CAPTURE(convertFrom, xml, Format::xml) QUORVEL_BENCH_SIZES;
BENCHMARK_CAPTURE(convertFrom, toml, Format::toml) QUORVEL_BENCH_SIZES;
BENCHMARK_CAPTURE(convertFrom, properties, Format::properties) QUORVEL_BENCH_SIZES;
BENCHMARK(yamlToJsonInPieces) QUORVEL_BENCH_SIZES;
BENCHMARK_CAPTURE(yamlTinyValuesToJson, sequence, quorvel::bench::TinyYaml::blockSequence);
BENCHMARK_CAPTURE(yamlTinyValuesToJson, flow, quorvel::bench::TinyYaml::flowSequence);
BENCHMARK_CAPTURE(yamlTinyValuesToJson, mapping, quorvel::bench::TinyYaml::mapping);

} // namespace

BENCHMARK_MAIN();
