/*
 * Rebuilds a node's path by following parent links upward from its step and then reversing what
 * was gathered.
 */
#include "core/query/query_result.h"

#include <algorithm>

namespace quorvel::query {

std::vector<PathElement> stepsToRoot(const std::vector<QueryStep> &steps, std::uint32_t step)
{
    std::vector<PathElement> elements;
    // Step 0 is the root and adds no element, so reaching it ends the walk.
    for (std::uint32_t at = step; at != 0; at = steps[at].parent) {
        const QueryStep &s = steps[at];
        elements.push_back(s.name ? PathElement{std::string_view(s.name, s.nameSize), 0, false}
                                  : PathElement{{}, s.index, true});
    }
    std::ranges::reverse(elements);
    return elements;
}

} // namespace quorvel::query
