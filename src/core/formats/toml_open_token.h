#pragma once
// What is still open at the place where the TOML library stopped: a string, an array, an
// inline table or a table header. The library reports the place it noticed, often lines below
// the quote or bracket the user forgot to close; this tells where that one opened.

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel::formats {

struct TomlOpenToken {
    enum class Kind { string, array, inlineTable, header };
    Kind kind = Kind::string;
    std::size_t offset = 0; // of its opening quote or bracket
};

// The string open at byte `offset` of `text`, else the innermost open array, inline table or
// table header, else none. Comments and closed strings are passed over.
[[nodiscard]] std::optional<TomlOpenToken> openTomlTokenAt(std::string_view text, std::size_t offset);

} // namespace quorvel::formats
