#pragma once
// Running a parsed JSONPath query over a document.

#include <cstddef>
#include <stop_token>
#include <string_view>

#include "core/json/json_value.h"
#include "core/query/query_ast.h"
#include "core/query/query_result.h"

namespace quorvel::query {

// The most nodes one step of a query may produce (a node list may repeat nodes, so chained
// descendant segments could otherwise multiply a document's size); beyond it the evaluation
// stops with Status::tooLarge.
inline constexpr std::size_t kMaxQueryNodes = 20'000'000;

struct QueryOptions {
    bool recordPaths = true; // needed for normalizedPath / jsonPointer of the results
    std::stop_token stop;    // a stop request ends the evaluation with Status::cancelled
};

// The nodes `query` selects from `root`, in document order. Walks the document with its own
// stacks; only filters nested in the query add call depth.
[[nodiscard]] QueryResult evaluateJsonPath(const JsonPathQuery &query, const JsonValue &root,
                                           const QueryOptions &options = {});

// Parses and runs `query`; throws QueryError when it is not valid.
[[nodiscard]] QueryResult queryJson(std::string_view query, const JsonValue &root, const QueryOptions &options = {});

} // namespace quorvel::query
