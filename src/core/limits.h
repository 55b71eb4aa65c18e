#pragma once
// Limits shared by every reader and writer of the program.

#include <cstddef>

namespace quorvel {

// Deepest nesting of arrays and objects any reader accepts. Deeper input is refused with a
// message, so no later step (writing, tokenizing, freeing) can overflow the stack.
inline constexpr std::size_t kMaxNestingDepth = 1000;

// Deepest nesting a JSONPath query may have (brackets, parentheses, filters and function
// calls together). Parsing and filtering descend one level of the query per level, each costing
// several stack frames, so the bound is lower than the documents'; no hand-written query nears it.
inline constexpr std::size_t kMaxQueryNestingDepth = 200;

// Largest I-Regexp program (after counted repetitions are spelled out) a query may run; a
// larger pattern is treated as one that is not a valid I-Regexp.
inline constexpr std::size_t kMaxRegexProgramSize = 20000;

} // namespace quorvel
