#pragma once
// Where places in a text given to Auto-fix lie in the repaired text. Auto-fix lays the document
// out anew, so both texts are cut into JSON tokens and lined up where their tokens agree; a
// place inside what changed maps to what replaced it, a place where something was removed to
// the token that now stands there.

#include <cstddef>
#include <string_view>
#include <vector>

struct FixedTextRange {
    std::size_t begin = 0; // bytes into the repaired text
    std::size_t end = 0;
};

// One range of `fixed` for each byte offset into `given`; the offsets may come in any order.
[[nodiscard]] std::vector<FixedTextRange> placesInFixedText(std::string_view given, std::string_view fixed,
                                                            const std::vector<std::size_t> &offsets);
