#pragma once
// Inputs shared by the benchmark programs, made once per size before any timing.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench_data.h"

namespace quorvel::bench {

// Benchmark sizes in bytes: 1 KB and 1 MB of generated records.
#define QUORVEL_BENCH_SIZES ->Arg(1000)->Arg(1000000)

inline const std::string &benchInput(std::int64_t bytes)
{
    static std::map<std::int64_t, std::string> inputs;
    auto [it, inserted] = inputs.try_emplace(bytes);
    if (inserted)
        it->second = BenchDataGenerator().generate(static_cast<std::size_t>(bytes));
    return it->second;
}

inline void reportBytes(benchmark::State &state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

} // namespace quorvel::bench
