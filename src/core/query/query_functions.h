#pragma once
// The function extensions of JSONPath filters and their types (RFC 9535, section 2.4).

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/query/query_ast.h"

namespace quorvel::query {

// ValueType: a JSON value or nothing; LogicalType: true or false; NodesType: a node list.
enum class FunctionType { value, logical, nodes };

struct FunctionSignature {
    std::string_view name;
    FunctionId id;
    std::span<const FunctionType> parameters;
    FunctionType result;
};

// The signature of the function called `name`, or none for a name no extension has.
[[nodiscard]] std::optional<FunctionSignature> findFunction(std::string_view name);
[[nodiscard]] const FunctionSignature &functionSignature(FunctionId id);

// length(): characters of a text (code points), elements of an array, members of an object;
// none for anything else.
[[nodiscard]] std::optional<std::size_t> valueLength(const JsonValue &value);

} // namespace quorvel::query
