#pragma once
// Aligning two sequences of element hashes: the pairs of a longest common subsequence, found by
// Myers' O((n + m) D) algorithm after the common prefix and suffix are set aside.
//
// When both middle parts have the same length, runs of at least kAnchorRun equal elements at the
// same places are kept as they are and only the parts between them are searched, so changes
// scattered over a long array cost in proportion to the array, not to it times their number.
//
// The cost is bounded: when the middle parts differ in more than kMaxEditDistance insertions
// and removals, or the search takes more than kMaxAlignmentSteps steps, the middle parts are
// paired index by index instead (the pairs then hold unequal hashes) and the longer one's rest
// is left unpaired (for each part searched on its own, when equal runs split them). The search
// keeps one row per edit step, so its memory stays below kMaxEditDistance^2 / 2 indices (16 MB).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvel::diff {

inline constexpr std::size_t kMaxEditDistance = 2000;
inline constexpr std::size_t kMaxAlignmentSteps = 64'000'000;
inline constexpr std::size_t kAnchorRun = 32;

struct AlignedPair {
    std::size_t first;  // index in the first sequence
    std::size_t second; // index in the second
};

struct Alignment {
    std::vector<AlignedPair> pairs; // increasing in both indices
    bool exact = true;              // false when the bound was reached
};

[[nodiscard]] Alignment alignSequences(std::span<const std::uint64_t> first, std::span<const std::uint64_t> second);

} // namespace quorvel::diff
