#pragma once
// A linear scan of a TOML text for nesting deeper than the program allows, made before the TOML
// library reads it: the library builds dotted keys and table headers by recursion, and some
// 50,000 levels in one key overflow the stack there.

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel::formats {

// The byte offset of the first key part, array element or inline value that lies deeper than
// `limit` levels below the root table, or none. Strings and comments are skipped. A header
// counts its parts (and one more for an array of tables); a header part that names an existing
// array of tables adds a level the scan does not see, so this is a lower bound: the reader still
// checks the depth of what the library built. Text the scan does not understand is passed over,
// for the library to refuse.
[[nodiscard]] std::optional<std::size_t> firstTooDeepInToml(std::string_view text, std::size_t limit);

} // namespace quorvel::formats
