// Validating and formatting one large JSON text, timed in CPU time (the figures scripts/bench
// prints as MB/s). Reads FILE once, then runs each job RUNS times and prints the median.
//   json_throughput FILE [RUNS] [validate|format|split]
// "split" times formatting's two readings apart: the check for repeated keys, then the rest.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/json/json_pretty_stream.h"
#include "core/json/json_reader.h"
#include "core/json/repeated_key_check.h"

namespace {

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class Job>
double medianSeconds(int runs, Job job)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuSeconds();
        job();
        times.push_back(cpuSeconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "Usage: json_throughput FILE [RUNS]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.eof() && file.fail()) {
        std::fprintf(stderr, "json_throughput: cannot read %s\n", argv[1]);
        return 1;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const double megabytes = static_cast<double>(text.size()) / 1e6;
    const std::string only = argc > 3 ? argv[3] : "";
    if (only == "split") {
        bool repeated = false;
        const double check = medianSeconds(runs, [&] { repeated = quorvel::hasRepeatedKey(text); });
        std::printf("repeated-key check: %.3f s CPU, %.0f MB/s%s\n", check, megabytes / check,
                    repeated ? " (a key repeats: formatting walks the value)" : "");
    }
    if (only != "format" && only != "split") {
        const double validate = medianSeconds(runs, [&] { quorvel::checkJsonSyntax(text); });
        std::printf("validate: %.3f s CPU, %.0f MB/s\n", validate, megabytes / validate);
    }
    if (only == "validate")
        return 0;
    // The output goes to a sink that drops it, as to a fast pipe.
    std::size_t written = 0;
    const quorvel::TextSink sink = [&written](std::string_view piece) { written += piece.size(); };
    const double format = medianSeconds(runs, [&] { quorvel::writePrettyJson(text, sink); });
    std::printf("format:   %.3f s CPU, %.0f MB/s (%zu bytes out per run)\n", format, megabytes / format,
                written / static_cast<std::size_t>(runs));
    return 0;
}
