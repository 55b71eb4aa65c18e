#pragma once
// Runs a compiled regular expression over UTF-8 text, all threads in lock step, so time is at
// most the text's length times the program's size, and a step budget caps even that.

#include <cstddef>
#include <string_view>

#include "core/query/regex_program.h"

namespace quorvel::query {

enum class RegexMode {
    whole,     // the entire text must match (match())
    substring, // some part of the text must match (search())
};

// Instruction steps one call may take; a text and pattern that need more count as no match.
inline constexpr std::size_t kMaxRegexSteps = 100'000'000;

// Whether `text` (valid UTF-8) matches `program` in `mode`; false once `maxSteps` are spent.
[[nodiscard]] bool regexMatches(const RegexProgram &program, std::string_view text, RegexMode mode,
                                std::size_t maxSteps = kMaxRegexSteps);

// One run of a program within a budget that the caller shares between runs (a query's).
struct RegexRun {
    bool matched = false;
    std::size_t steps = 0;   // instruction steps taken, at most the budget
    bool overBudget = false; // stopped at the budget: neither a match nor a mismatch
};
[[nodiscard]] RegexRun runRegex(const RegexProgram &program, std::string_view text, RegexMode mode,
                                std::size_t maxSteps);

} // namespace quorvel::query
