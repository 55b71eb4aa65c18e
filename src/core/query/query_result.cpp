#include "core/query/query_result.h"

#include <algorithm>

namespace quorvel::query {

std::vector<PathElement> QueryResult::path(std::size_t i) const
{
    std::vector<PathElement> elements;
    for (std::uint32_t at = nodes[i].step; at != 0; at = steps[at].parent) {
        const Step &step = steps[at];
        elements.push_back(step.name ? PathElement{*step.name, 0, false} : PathElement{{}, step.index, true});
    }
    std::ranges::reverse(elements);
    return elements;
}

std::string QueryResult::normalizedPath(std::size_t i) const
{
    return query::normalizedPath(path(i));
}

std::string QueryResult::jsonPointer(std::size_t i) const
{
    return query::jsonPointer(path(i));
}

} // namespace quorvel::query
