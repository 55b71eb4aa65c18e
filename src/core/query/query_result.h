#pragma once
// The nodes a JSONPath query selects, in the standard's order, with their places.
// The result points into the document it was evaluated on: it lives no longer than that value.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/json/json_value.h"
#include "core/query/normalized_path.h"

namespace quorvel::query {

class QueryResult {
public:
    enum class Status {
        complete,
        cancelled, // stopped on request; the nodes are incomplete
        tooLarge,    // stopped at the node budget (QueryOptions::maxNodes); no nodes
        tooMuchWork, // stopped at the step budget (QueryOptions::maxSteps); no nodes
    };

    // One step from a parent: `name` for a member, else `index`. Step 0 is the root.
    struct Step {
        std::uint32_t parent = 0;
        const std::string *name = nullptr;
        std::size_t index = 0;
    };
    struct Node {
        const JsonValue *value = nullptr;
        std::uint32_t step = 0;
    };

    Status status = Status::complete;
    std::vector<Node> nodes;
    std::vector<Step> steps{Step{}}; // filled only when paths were asked for
    // Copies of the query's member names that steps point to, so that the result does not
    // depend on the parsed query outliving it.
    std::deque<std::string> names;

    [[nodiscard]] std::size_t size() const
    {
        return nodes.size();
    }
    [[nodiscard]] const JsonValue &value(std::size_t i) const
    {
        return *nodes[i].value;
    }
    // The steps from the root to node `i` (empty for the root, or when paths were not recorded).
    [[nodiscard]] std::vector<PathElement> path(std::size_t i) const;
    [[nodiscard]] std::string normalizedPath(std::size_t i) const;
    [[nodiscard]] std::string jsonPointer(std::size_t i) const;
};

} // namespace quorvel::query
