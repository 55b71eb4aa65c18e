#pragma once
// The arguments of the commands that read one JSON document: at most one FILE, "-" for
// standard input.

#include <optional>
#include <span>
#include <string_view>

namespace quorvel::cli {

// The input path ("" for standard input), or none after printing a usage error.
[[nodiscard]] std::optional<std::string_view> jsonCommandPath(std::string_view command,
                                                              std::span<const std::string_view> args);

} // namespace quorvel::cli
