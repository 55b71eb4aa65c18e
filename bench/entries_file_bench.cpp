// Reading and writing the entries file: 1,000 entries (about 10 MB, the start-up figure) and
// 10,000 entries (about 50 MB).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "core/entries/entries_file.h"
#include "core/entries/storage_service.h"
#include "entries_bench_data.h"

namespace quorvel::bench {
namespace {

namespace fs = std::filesystem;

const fs::path &folder()
{
    static const fs::path path = [] {
        std::string pattern = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's writable buffer, and pattern
        // holds the real folder name afterwards.
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        std::atexit([] { fs::remove_all(folder()); });
        return fs::path(pattern);
    }();
    return path;
}

// The entries for a case: count and bytes per entry from the benchmark's arguments.
const EntryList &entriesFor(std::int64_t count, std::int64_t bytesPerEntry)
{
    // Lists are kept for the whole process, so the load, save and text benchmarks of one case
    // share the same entries. Adding a key to a std::map moves no existing element, so references
    // returned earlier stay valid. An empty list means "not made yet"; a count of 0 would
    // therefore be generated again on each call.
    static std::map<std::pair<std::int64_t, std::int64_t>, EntryList> made;
    auto &list = made[{count, bytesPerEntry}];
    if (list.empty())
        list = benchEntries(static_cast<std::size_t>(count), static_cast<std::size_t>(bytesPerEntry));
    return list;
}

// Writes the entries through StorageService itself, so the load benchmark reads what the program's
// own save produces. Both results are dropped here; loadAll notices a failed write when it reads
// the file back and compares the number of entries.
fs::path fileWith(const EntryList &entries, const std::string &name)
{
    const fs::path file = folder() / name;
    StorageService storage(file, systemNow);
    (void)storage.loadAll();
    (void)storage.saveAll(entries);
    return file;
}

void loadAll(benchmark::State &state)
{
    // Google Benchmark may call this function several times per case while it settles the
    // iteration count. The entries then come from the cache, but the file is written and checked
    // again, outside the timed loop.
    const EntryList &entries = entriesFor(state.range(0), state.range(1));
    const fs::path file = fileWith(entries, "load-" + std::to_string(state.range(0)) + ".json");
    // Check once that the file reads back as written.
    {
        StorageService storage(file, systemNow);
        const LoadResult loaded = storage.loadAll();
        if (loaded.problem || loaded.entries.size() != entries.size()) {
            std::fprintf(stderr, "the file did not read back\n");
            std::exit(1);
        }
    }
    for (auto _ : state) {
        // A new service for each iteration, so that nothing one service may keep from an earlier
        // load shortens the next; its construction is part of the time.
        StorageService storage(file, systemNow);
        LoadResult loaded = storage.loadAll();
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file)));
}

void saveAll(benchmark::State &state)
{
    const EntryList &entries = entriesFor(state.range(0), state.range(1));
    const fs::path file = folder() / ("save-" + std::to_string(state.range(0)) + ".json");
    // Unlike in loadAll, one service serves all iterations and is set up before the timing starts,
    // so the loop times saveAll alone.
    StorageService storage(file, systemNow);
    (void)storage.loadAll();
    for (auto _ : state)
        (void)storage.saveAll(entries);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file)));
}

// Serializing only, as the write of a save does before it reaches the disk.
void fileText(benchmark::State &state)
{
    const EntryList &entries = entriesFor(state.range(0), state.range(1));
    std::size_t size = 0;
    for (auto _ : state) {
        // The string is built and released within each iteration, so its allocation counts towards
        // the time.
        const std::string text = entriesFileText(entries);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Each pair is the entry count, then the bytes per entry. File names carry the count alone, so two
// pairs with the same count would share a file.
BENCHMARK(loadAll)->Args({1000, 10000})->Args({10000, 5000})->Unit(benchmark::kMillisecond);
BENCHMARK(saveAll)->Args({1000, 10000})->Args({10000, 5000})->Unit(benchmark::kMillisecond);
BENCHMARK(fileText)->Args({1000, 10000})->Args({10000, 5000})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel::bench

BENCHMARK_MAIN();
