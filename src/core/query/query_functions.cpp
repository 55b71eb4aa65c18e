/*
 * Keeps the filter functions' signatures in one static table, searched by name while parsing and
 * indexed by id afterwards, and measures values for length().
 */
#include "core/query/query_functions.h"

#include <array>

namespace quorvel::query {

namespace {

constexpr std::array<FunctionType, 1> kOneValue{FunctionType::value};
constexpr std::array<FunctionType, 1> kOneNodes{FunctionType::nodes};
constexpr std::array<FunctionType, 2> kTwoValues{FunctionType::value, FunctionType::value};

// The order must match the numeric values of FunctionId, because functionSignature() uses the id
// as an index. The parameter spans point at the static arrays above, so copied signatures stay
// valid.
const std::array<FunctionSignature, 5> kFunctions{{
    {"length", FunctionId::length, kOneValue, FunctionType::value},
    {"count", FunctionId::count, kOneNodes, FunctionType::value},
    {"match", FunctionId::match, kTwoValues, FunctionType::logical},
    {"search", FunctionId::search, kTwoValues, FunctionType::logical},
    {"value", FunctionId::value, kOneNodes, FunctionType::value},
}};

} // namespace

std::optional<FunctionSignature> findFunction(std::string_view name)
{
    for (const FunctionSignature &signature : kFunctions) {
        if (signature.name == name)
            return signature;
    }
    return std::nullopt;
}

const FunctionSignature &functionSignature(FunctionId id)
{
    return kFunctions[static_cast<std::size_t>(id)];
}

std::optional<std::size_t> valueLength(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::string: {
        std::size_t count = 0;
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "aé" is 61 C3 A9, so
        // A9 is skipped and the length is 2.
        for (const char c : value.asString())
            count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return count;
    }
    case JsonValue::Kind::array:
        return value.asArray().size();
    case JsonValue::Kind::object:
        return value.asObject().size();
    default:
        return std::nullopt;
    }
}

} // namespace quorvel::query
