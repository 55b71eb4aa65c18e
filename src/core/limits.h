#pragma once
// Limits shared by every reader and writer of the program.

#include <cstddef>

namespace quorvel {

// Deepest nesting of arrays and objects any reader accepts. Deeper input is refused with a
// message, so no later step (writing, tokenizing, freeing) can overflow the stack.
inline constexpr std::size_t kMaxNestingDepth = 1000;

} // namespace quorvel
