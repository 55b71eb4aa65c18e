#pragma once
// A parsed JSONPath query (RFC 9535). Queries nested in filters and the filters' expressions
// live in flat arenas and refer to each other by index, so no part of a query owns a chain of
// others that would have to be freed recursively.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json/json_value.h"
#include "core/query/regex_program.h"

namespace quorvel::query {

using PathId = std::uint32_t;
using ExprId = std::uint32_t;

struct Selector {
    enum class Kind { name, wildcard, index, slice, filter };
    Kind kind = Kind::wildcard;
    std::string name;       // name
    std::int64_t index = 0; // index
    std::optional<std::int64_t> start, end;
    std::int64_t step = 1; // slice
    ExprId filter = 0;     // filter
};

struct Segment {
    bool descendant = false; // ".." : the selectors apply to the node and all its descendants
    std::vector<Selector> selectors;
};

// A query from the root ($) or, inside a filter, from the current node (@).
struct PathQuery {
    bool fromRoot = true;
    std::vector<Segment> segments;

    // Whether it selects at most one node: only child segments of one name or index each.
    [[nodiscard]] bool singular() const;
};

enum class FunctionId { length, count, match, search, value };
enum class ComparisonOp { equal, notEqual, less, lessEqual, greater, greaterEqual };

struct Expr {
    enum class Kind { logicalOr, logicalAnd, logicalNot, comparison, literal, query, function };
    Kind kind = Kind::literal;
    std::size_t column = 0;       // where the expression starts, for messages
    std::vector<ExprId> operands; // or, and, not, comparison (two), function arguments
    ComparisonOp op = ComparisonOp::equal;
    JsonValue literal;
    PathId path = 0;
    FunctionId function = FunctionId::length;
    // match() and search() with a literal pattern: compiled once (null when it is not valid).
    std::shared_ptr<const RegexProgram> pattern;
    bool patternCompiled = false;
};

struct JsonPathQuery {
    std::vector<PathQuery> paths; // paths[0] is the query itself
    std::vector<Expr> exprs;
};

} // namespace quorvel::query
