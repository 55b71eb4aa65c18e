// Writes the command-line comparison's inputs: diff_a_50mb.json (generated records) and
// diff_b_50mb.json (the same with every 100th value changed).

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_data.h"
#include "core/diff/compact_json.h"
#include "core/json/json_reader.h"
#include "diff_bench_data.h"

namespace {

bool write(const std::filesystem::path &path, const std::string &text)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    // The tests run in this order: a null file must not reach fwrite, and fclose counts as well
    // because buffered bytes may be written out only then, so a full disk can show up there.
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "diff_generate_data: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), text.size());
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : "bench/data";
    // Creates missing parent folders too, and accepts a folder that already exists.
    std::filesystem::create_directories(folder);
    const std::string first = quorvel::bench::BenchDataGenerator().generate(50'000'000);
    quorvel::JsonValue changed = quorvel::parseJson(first);
    std::uint64_t count = 0;
    quorvel::bench::changeEveryHundredth(changed, count);
    // The second document is turned into text and written only if the first file succeeded; either
    // failure gives exit status 1.
    return write(folder / "diff_a_50mb.json", first) && write(folder / "diff_b_50mb.json", quorvel::diff::compactJson(changed))
               ? 0
               : 1;
}
