#pragma once
// Reading a JSONPath query (RFC 9535) into its parsed form, with the standard's well-typedness
// rules for filters and function extensions.

#include <string_view>

#include "core/query/query_ast.h"

namespace quorvel::query {

// Parses `query` (UTF-8). Throws QueryError with a short message and the column of the fault
// for every query the standard does not accept, and for queries nested deeper than
// kMaxQueryNestingDepth.
[[nodiscard]] JsonPathQuery parseJsonPath(std::string_view query);

} // namespace quorvel::query
