#include "core/text/text_utils.h"

// Placeholder until the text helpers land.
namespace quorvel {

std::string_view trimmed(std::string_view text) { return text; }
std::optional<std::size_t> firstInvalidUtf8(std::string_view) { return std::nullopt; }
std::size_t utf16Length(std::string_view text) { return text.size(); }
std::size_t utf16OffsetOfByte(std::string_view, std::size_t byteOffset) { return byteOffset; }
std::size_t byteOffsetOfUtf16(std::string_view, std::size_t utf16Offset) { return utf16Offset; }
std::string_view utf16Prefix(std::string_view text, std::size_t units) { return text.substr(0, units); }
std::string toLowerUnicode(std::string_view text) { return std::string(text); }

} // namespace quorvel
