#pragma once
// The checks a YAML text passes before the YAML library sees it: the library stops quietly at
// a byte that is not UTF-8, and mishandles characters that YAML does not allow in a stream
// (a NUL after a block scalar indicator gave text with bytes it never wrote).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::formats {

struct YamlTextFault {
    std::string message;
    std::size_t offset = 0; // byte offset in the checked text
};

// The first fault: a byte that is not UTF-8, or a character outside YAML's printable set
// (C0 controls other than tab, line feed and carriage return; DEL; C1 controls other than
// U+0085; U+FFFE and U+FFFF). None when the text may be handed to the library.
[[nodiscard]] std::optional<YamlTextFault> checkYamlText(std::string_view text);

} // namespace quorvel::formats
