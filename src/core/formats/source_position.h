#pragma once
// Line and column of a reader's fault, told in the user's own text although the reader only
// saw the trimmed text.

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::formats {

struct SourcePosition {
    std::size_t line = 1;   // 1-based
    std::size_t column = 1; // 1-based
};

// Moves a 1-based position inside `trimmedText`, a view into `text`, to the same place in `text`.
[[nodiscard]] SourcePosition positionInOriginal(std::string_view text, std::string_view trimmedText,
                                                SourcePosition inTrimmed);

// "<message> at line L, column C", the position moved into `text` as above.
[[nodiscard]] std::string withPosition(std::string_view message, std::string_view text, std::string_view trimmedText,
                                       SourcePosition inTrimmed);

// The 1-based position of byte `offset` of `text` (columns in code points).
[[nodiscard]] SourcePosition positionOfOffset(std::string_view text, std::size_t offset);

} // namespace quorvel::formats
