#pragma once
// A compiled regular expression: instructions for a Thompson-style machine over code points.
// It is run by simulating every thread at once (regex_matcher), so its running time grows with
// the text times the program, never exponentially, whatever the pattern.

#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorvel::query {

// A set of code points: ranges and Unicode general categories, possibly complemented.
struct CharSet {
    std::vector<std::pair<char32_t, char32_t>> ranges;
    // Category masks (bit n = utf8proc category n); `true` when the escape was \P (complemented).
    std::vector<std::pair<std::uint32_t, bool>> categories;
    bool negated = false;
    std::bitset<128> ascii; // the answer for ASCII, filled by `prepare`

    void prepare();
    [[nodiscard]] bool contains(char32_t c) const
    {
        return c < 128 ? ascii[c] : containsSlow(c);
    }
    [[nodiscard]] bool containsSlow(char32_t c) const;
};

struct RegexInstruction {
    enum class Op : std::uint8_t { charSet, split, jump, match };
    Op op = Op::match;
    std::uint32_t x = 0; // charSet: the set; split and jump: a target
    std::uint32_t y = 0; // split: the other target
};

struct RegexProgram {
    std::vector<RegexInstruction> code; // starts at 0
    std::vector<CharSet> sets;
};

} // namespace quorvel::query
