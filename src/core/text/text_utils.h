#pragma once
// Text helpers on UTF-8: trimming, UTF-8 checks, UTF-16 positions, case mapping.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Unicode White_Space plus U+FEFF: the program's notion of white space when it trims.
[[nodiscard]] constexpr bool isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
           c == 0xFEFF;
}

// The text without leading and trailing white space as isWhiteSpace defines it. Stops at a
// byte that is not UTF-8.
[[nodiscard]] std::string_view trimmed(std::string_view text);

// The byte offset of the first byte that is not part of valid UTF-8, or none when all is valid.
[[nodiscard]] std::optional<std::size_t> firstInvalidUtf8(std::string_view text);
[[nodiscard]] inline bool isValidUtf8(std::string_view text)
{
    return !firstInvalidUtf8(text);
}

// Length of `text` in UTF-16 code units (a character outside the BMP counts two).
[[nodiscard]] std::size_t utf16Length(std::string_view text);
// Number of characters (code points) in `text`.
[[nodiscard]] std::size_t codePointCount(std::string_view text);
// The UTF-16 offset of byte offset `byteOffset` (which must be at a character boundary or the end).
[[nodiscard]] std::size_t utf16OffsetOfByte(std::string_view text, std::size_t byteOffset);
// The byte offset of UTF-16 offset `utf16Offset`, rounded down to a character boundary.
[[nodiscard]] std::size_t byteOffsetOfUtf16(std::string_view text, std::size_t utf16Offset);
// The first `units` UTF-16 code units of `text`, never cutting a surrogate pair in half.
[[nodiscard]] std::string_view utf16Prefix(std::string_view text, std::size_t units);

// Columns a terminal gives `text`: wide (East Asian) characters two, combining marks none.
[[nodiscard]] std::size_t displayWidth(std::string_view text);

// Full Unicode lower-casing.
[[nodiscard]] std::string toLowerUnicode(std::string_view text);

// The form texts are compared in by the entries search: lower-cased as toLowerUnicode does, with
// accents and other combining marks removed ("Köln" and "KOLN" both give "koln"). Text that is
// not UTF-8 is only lower-cased.
[[nodiscard]] std::string foldForSearch(std::string_view text);

} // namespace quorvel
