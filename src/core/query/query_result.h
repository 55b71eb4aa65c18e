#pragma once
// The nodes a JSONPath query selects, in the standard's order, with their places.
// The result points into the document it was evaluated on: it lives no longer than that
// document (a value tree, or a text and its index).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/json/json_value.h"
#include "core/query/normalized_path.h"

namespace quorvel::query {

enum class QueryStatus {
    complete,
    cancelled,   // stopped on request; the nodes are incomplete
    tooLarge,    // stopped at the node budget (QueryOptions::maxNodes); no nodes
    tooMuchWork, // stopped at the step budget (QueryOptions::maxSteps); no nodes
};

// One step from a parent: a member when `name` is set (its `nameSize` bytes), else the element
// at `index`. Step 0 is the root.
struct QueryStep {
    std::uint32_t parent = 0;
    std::uint32_t nameSize = 0;
    const char *name = nullptr;
    std::size_t index = 0;
};

// The steps from the root to `step` (empty for the root).
[[nodiscard]] std::vector<PathElement> stepsToRoot(const std::vector<QueryStep> &steps, std::uint32_t step);

// NodeRef names a node of the document: a JsonValue pointer, or a node of a text's index.
template <class NodeRef>
class BasicQueryResult {
public:
    using Status = QueryStatus;
    using Step = QueryStep;
    struct Node {
        NodeRef value{};
        std::uint32_t step = 0;
    };

    Status status = Status::complete;
    std::vector<Node> nodes;
    std::vector<Step> steps{Step{}}; // filled only when paths were asked for
    // Copies of the names that steps point to and that the document does not hold as they are
    // (the query's member names, a text's names with escapes), so that the result does not
    // depend on the parsed query outliving it.
    std::deque<std::string> names;

    [[nodiscard]] std::size_t size() const
    {
        return nodes.size();
    }
    [[nodiscard]] const JsonValue &value(std::size_t i) const
        requires std::is_same_v<NodeRef, const JsonValue *>
    {
        return *nodes[i].value;
    }
    // The steps from the root to node `i` (empty for the root, or when paths were not recorded).
    [[nodiscard]] std::vector<PathElement> path(std::size_t i) const
    {
        return stepsToRoot(steps, nodes[i].step);
    }
    [[nodiscard]] std::string normalizedPath(std::size_t i) const
    {
        return query::normalizedPath(path(i));
    }
    [[nodiscard]] std::string jsonPointer(std::size_t i) const
    {
        return query::jsonPointer(path(i));
    }
};

// The result over a value tree.
using QueryResult = BasicQueryResult<const JsonValue *>;

} // namespace quorvel::query
