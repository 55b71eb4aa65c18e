// Writes the inputs of the format comparison: formats_20mb.json, formats_20mb.yaml and
// formats_20mb.xml, each about 20 MB, the YAML and XML written by the program from generated
// JSON records; and yaml_tiny_SHAPE_20mb.yaml, YAML texts of tiny values for the memory check.

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_data.h"
#include "core/formats/format_converter.h"
#include "yaml_tiny_values.h"

namespace {

constexpr std::size_t kTarget = 20'000'000;

bool writeFile(const std::filesystem::path &path, const std::string &text)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    const bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (!file || std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "formats_generate_data: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), text.size());
    return true;
}

// The format's text of records sized so that the text comes out at about 20 MB.
std::string textOfAbout20Mb(quorvel::Format format)
{
    const std::string sample = quorvel::fromJson(quorvel::bench::BenchDataGenerator().generate(1'000'000), format);
    const double growth = static_cast<double>(sample.size()) / 1'000'000.0;
    const auto jsonBytes = static_cast<std::size_t>(static_cast<double>(kTarget) / growth);
    return quorvel::fromJson(quorvel::bench::BenchDataGenerator().generate(jsonBytes), format);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : "bench/data";
    std::filesystem::create_directories(folder);
    bool ok = writeFile(folder / "formats_20mb.json", quorvel::bench::BenchDataGenerator().generate(kTarget)) &&
              writeFile(folder / "formats_20mb.yaml", textOfAbout20Mb(quorvel::Format::yaml)) &&
              writeFile(folder / "formats_20mb.xml", textOfAbout20Mb(quorvel::Format::xml));
    for (const auto shape : quorvel::bench::kTinyYamlShapes) {
        const std::string name = "yaml_tiny_" + std::string(quorvel::bench::tinyYamlName(shape)) + "_20mb.yaml";
        ok = ok && writeFile(folder / name, quorvel::bench::tinyYaml(shape, kTarget));
    }
    return ok ? 0 : 1;
}
