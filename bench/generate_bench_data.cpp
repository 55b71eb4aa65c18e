// Writes the benchmark inputs: data_1kb.json, data_1mb.json and data_100mb.json.

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_data.h"

int main(int argc, char *argv[])
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : "bench/data";
    std::filesystem::create_directories(folder);
    const struct {
        const char *name;
        std::size_t bytes;
    } files[] = {{"data_1kb.json", 1000}, {"data_1mb.json", 1000000}, {"data_100mb.json", 100000000}};
    // Each file gets a newly constructed generator, so its content does not depend on the files
    // written before it.
    for (const auto &[name, bytes] : files) {
        const std::string text = quorvel::bench::BenchDataGenerator().generate(bytes);
        const std::string path = (folder / name).string();
        std::FILE *file = std::fopen(path.c_str(), "wb");
        // The null test must come first, as fwrite needs an open file. The result of fclose counts
        // too: buffered bytes may reach the disk only then, so a full disk can show up there
        // first.
        if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
            std::fprintf(stderr, "generate_bench_data: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", path.c_str(), text.size());
    }
    return 0;
}
