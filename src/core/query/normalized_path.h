#pragma once
// Writing the place of a node in a document: as a JSONPath normalized path ($['a'][0]) and as a
// JSON Pointer (/a/0, RFC 6901).

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace quorvel::query {

// One step from a container to a child: a member name, or an array index when `isIndex`.
struct PathElement {
    std::string_view name;
    std::size_t index = 0;
    bool isIndex = false;
};

// "$" followed by ['name'] or [index] for each step. Names are single-quoted with the
// standard's escapes: \' and \\, \b \f \n \r \t, other control characters as \u00xx.
[[nodiscard]] std::string normalizedPath(std::span<const PathElement> path);

// "" for the root, else "/" before each step, with "~" written "~0" and "/" written "~1".
[[nodiscard]] std::string jsonPointer(std::span<const PathElement> path);

} // namespace quorvel::query
