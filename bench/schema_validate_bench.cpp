// Schema validation of a large array of records (bench/bench_data.h) against
// bench/schema/records.schema.json: the time to index the text, the time to validate through
// the index, and the bytes the index holds, as medians of several runs.
//
//   schema_validate_bench [MEGABYTES] [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_data.h"
#include "core/schema/schema_validator.h"

namespace {

// Takes the middle value after sorting; for an even count that is the upper of the two, so 4
// values give the third smallest. `values` must not be empty. Being a copy, it can be sorted
// without touching the caller's order.
double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    const std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 100;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    // The source directory is joined to the path at compile time, so the program finds the schema
    // from any working directory.
    std::ifstream in(QUORVEL_SOURCE_DIR "/bench/schema/records.schema.json");
    std::ostringstream schemaText;
    schemaText << in.rdbuf();
    // Compiled once before the runs, so neither reported time includes it.
    const auto schema = quorvel::schema::compileSchema(schemaText.str(), "file:///bench/records.schema.json");
    const std::string text = quorvel::bench::BenchDataGenerator().generate(megabytes * 1000000);

    std::vector<double> indexTimes, validateTimes;
    std::size_t indexBytes = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        // Built anew in each run. It is destroyed at the end of the round, after the last clock
        // reading, so freeing it is not counted.
        const quorvel::tree::JsonTree tree(text);
        const auto indexed = std::chrono::steady_clock::now();
        const auto errors = schema->validate(tree);
        const auto validated = std::chrono::steady_clock::now();
        // The generated records are expected to satisfy the schema. One error ends the program
        // with status 1, before any figures are printed.
        if (!errors.empty()) {
            std::fprintf(stderr, "unexpected error: %s at %s\n", errors[0].message.c_str(),
                         errors[0].instanceLocation.c_str());
            return 1;
        }
        indexBytes = tree.indexBytes();
        indexTimes.push_back(std::chrono::duration<double>(indexed - start).count());
        validateTimes.push_back(std::chrono::duration<double>(validated - indexed).count());
    }
    // Uses the length of the generated text, not the megabytes asked for, so the rates stay right
    // if the two differ.
    const double mb = static_cast<double>(text.size()) / 1e6;
    const double index = median(indexTimes);
    const double validate = median(validateTimes);
    std::printf("schema validation of %.1f MB of records, median of %d runs\n", mb, runs);
    std::printf("  index the text     %8.3f s %8.1f MB/s\n", index, mb / index);
    std::printf("  validate           %8.3f s %8.1f MB/s\n", validate, mb / validate);
    // Adds the two medians, which may come from different runs: 0.5 s and 1.5 s over 100 MB print
    // as 2.000 s and 50.0 MB/s.
    std::printf("  both               %8.3f s %8.1f MB/s\n", index + validate, mb / (index + validate));
    std::printf("  index size         %8.1f MB (%.2f x the text)\n", static_cast<double>(indexBytes) / 1e6,
                static_cast<double>(indexBytes) / static_cast<double>(text.size()));
    return 0;
}
