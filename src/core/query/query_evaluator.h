#pragma once
// Running a parsed JSONPath query over a document.

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/query/query_ast.h"
#include "core/query/query_result.h"
#include "core/tree/json_index.h"

namespace quorvel::query {

// One budget covers a whole evaluation, so that no query's cost can outgrow its document by
// much (a node list may repeat nodes, chained descendant segments multiply a document's size,
// a filter may run a query for every node):
//  - nodes: every node any step selects, in filters' queries too, and, for a caller that
//    prints the values (countValues), every node inside each selected value; beyond it the
//    evaluation stops with Status::tooLarge;
//  - steps: every node visited, filter tested and regular-expression instruction run; beyond
//    it the evaluation stops with Status::tooMuchWork.
inline constexpr std::size_t kMaxQueryNodes = 20'000'000;
inline constexpr std::size_t kMaxQuerySteps = 500'000'000;

struct QueryOptions {
    bool recordPaths = true; // needed for normalizedPath / jsonPointer of the results
    std::stop_token stop;    // a stop request ends the evaluation with Status::cancelled
    bool countValues = false; // the selected values' own nodes count towards the node budget
    std::size_t maxNodes = kMaxQueryNodes;
    std::size_t maxSteps = kMaxQuerySteps;
};

// What a query stopped at its budget tells the user: "the query selects more than N nodes:
// narrow it" or "the query does more than N steps: narrow it" (N with thousands grouped by
// commas); empty for any other status.
[[nodiscard]] std::string budgetMessage(QueryResult::Status status, const QueryOptions &options = {});

// The nodes `query` selects from `root`, in document order. Walks the document with its own
// stacks; only filters nested in the query add call depth.
[[nodiscard]] QueryResult evaluateJsonPath(const JsonPathQuery &query, const JsonValue &root,
                                           const QueryOptions &options = {});

// The same over a text's index: the nodes are the index's, the values their texts. The text
// must repeat no member name within an object (hasRepeatedKey), as a value tree keeps the first
// place and the last value of such a name.
using IndexQueryResult = BasicQueryResult<tree::JsonIndex::NodeId>;
[[nodiscard]] IndexQueryResult evaluateJsonPath(const JsonPathQuery &query, const tree::JsonIndex &index,
                                                const QueryOptions &options = {});

// Parses and runs `query`; throws QueryError when it is not valid.
[[nodiscard]] QueryResult queryJson(std::string_view query, const JsonValue &root, const QueryOptions &options = {});

} // namespace quorvel::query
