#pragma once
// Where a member or element of a JSON text starts, for the warnings of the writers, which see
// only the value and name what they dropped by its path.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/conversion_warning.h"

namespace quorvel::formats {

// The byte offset in `json` (valid JSON) of the value at `path` (member names, and array
// indexes in decimal), or of the member's name when the last step names a member; the offset
// of the nearest enclosing value found when the path leads nowhere.
[[nodiscard]] std::size_t jsonPathOffset(std::string_view json, std::span<const std::string> path);

// A writer's warning, told by the path of what it is about.
struct PathWarning {
    std::vector<std::string> path;
    std::string message;
};

// Appends `found` to `warnings` with their places in `json`, the text the writer's value was read from.
void appendWarnings(std::string_view json, const std::vector<PathWarning> &found, ConversionWarnings &warnings);

} // namespace quorvel::formats
