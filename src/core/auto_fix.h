#pragma once
// Repairs text that almost is JSON.

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The repaired text as pretty JSON, or none when it cannot be repaired. Never throws.
[[nodiscard]] std::optional<std::string> tryAutoFixJson(std::string_view text);

} // namespace quorvel
