#pragma once
// Line and column of a place in a text, as an editor shows them.

#include <cstddef>
#include <string_view>

namespace quorvel {

struct TextPosition {
    std::size_t line = 1;   // 1-based
    std::size_t column = 1; // 1-based
    friend bool operator==(const TextPosition &, const TextPosition &) = default;
};

// What a column counts: UTF-16 code units (the program's own text positions) or code points
// (what the format readers' libraries report).
enum class ColumnUnit { utf16, codePoint };

// The position of byte `byteOffset` of `text` (clamped to its size), which must lie at a
// character boundary. Lines end at line feeds, so a carriage return belongs to the line it
// ends; the column counts the units before the place on its line, plus one. Give the text the
// user sees (untrimmed), so that the position matches the editor's lines.
[[nodiscard]] TextPosition textPositionOfByte(std::string_view text, std::size_t byteOffset,
                                              ColumnUnit unit = ColumnUnit::utf16);

} // namespace quorvel
