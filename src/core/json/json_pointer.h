#pragma once
// JSON Pointers (RFC 6901): reading "/a/0/~1b" into its reference tokens, and writing tokens
// back with "~" as "~0" and "/" as "~1".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The reference tokens of `pointer`, unescaped ("" is the whole document: no tokens); none
// when the pointer does not start with "/" or holds a "~" not followed by "0" or "1".
[[nodiscard]] std::optional<std::vector<std::string>> parseJsonPointer(std::string_view pointer);

// `token` as a pointer writes it: "~" as "~0", "/" as "~1".
[[nodiscard]] std::string escapePointerToken(std::string_view token);
// Appends "/" and `token` escaped.
void appendPointerToken(std::string &pointer, std::string_view token);
void appendPointerIndex(std::string &pointer, std::size_t index);

// The array index a token names: "0" or digits without a leading zero; none otherwise
// ("-", "01", "+1", "1e2", or a number too large to be an index).
[[nodiscard]] std::optional<std::size_t> arrayIndexOf(std::string_view token);

} // namespace quorvel
