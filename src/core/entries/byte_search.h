#pragma once
// Finding a byte string in a large buffer, the inner loop of the deep search.

#include <cstddef>
#include <string_view>

namespace quorvel {

// The offset of the first occurrence of `needle` in `haystack`, or npos; 0 for an empty needle.
// Compares 16 positions at a time on their first and last bytes before comparing in full.
[[nodiscard]] std::size_t findBytes(std::string_view haystack, std::string_view needle);

} // namespace quorvel
