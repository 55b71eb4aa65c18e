/*
 * Compares JSON values for equality at any depth and for order between two numbers or two strings.
 * Both entry points use the same number comparison, so an integer and a floating value are judged
 * alike in each. Equality checks one pair of values at a time and queues the pairs of their
 * children, stopping at the first difference.
 */
#include "core/query/value_comparison.h"

#include <compare>
#include <utility>
#include <vector>

namespace quorvel::query {

namespace {

long double numericValue(const JsonValue &number)
{
    if (number.isInteger())
        return static_cast<long double>(number.asInteger());
    return static_cast<long double>(number.toDouble());
}

std::partial_ordering compareNumbers(const JsonValue &a, const JsonValue &b)
{
    // Two integers are compared directly, with no conversion at all.
    if (a.isInteger() && b.isInteger())
        return a.asInteger() <=> b.asInteger();
    if (a.isBigInteger() && b.isBigInteger() && a.asBigInteger() == b.asBigInteger())
        return std::partial_ordering::equivalent;
    // A long double holds every 64-bit integer exactly, so an integer and a floating value
    // compare without rounding the integer.
    return numericValue(a) <=> numericValue(b);
}

// For containers this compares only the sizes; jsonEqual goes on to compare the children.
bool shallowEqual(const JsonValue &a, const JsonValue &b)
{
    // Numbers come before the kind check because 1 and 1.0 can be of different kinds and still be
    // equal.
    if (a.isNumber() && b.isNumber())
        return compareNumbers(a, b) == std::partial_ordering::equivalent;
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JsonValue::Kind::null:
        return true;
    case JsonValue::Kind::boolean:
        return a.asBool() == b.asBool();
    case JsonValue::Kind::string:
        return a.asString() == b.asString();
    case JsonValue::Kind::array:
        return a.asArray().size() == b.asArray().size();
    case JsonValue::Kind::object:
        return a.asObject().size() == b.asObject().size();
    default:
        return false;
    }
}

} // namespace

bool jsonEqual(const JsonValue &a, const JsonValue &b)
{
    std::vector<std::pair<const JsonValue *, const JsonValue *>> pending{{&a, &b}};
    while (!pending.empty()) {
        // The pair is copied, not referenced, since pop_back destroys the original and later
        // pushes may move the storage.
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (!shallowEqual(*x, *y))
            return false;
        if (x->isArray()) {
            const JsonArray &left = x->asArray();
            const JsonArray &right = y->asArray();
            // shallowEqual has already found the lengths equal, so i is in range for both arrays.
            for (std::size_t i = 0; i < left.size(); ++i)
                pending.emplace_back(&left[i], &right[i]);
        } else if (x->isObject()) {
            const JsonObject &right = y->asObject();
            for (const JsonMember &member : x->asObject()) {
                // Looking up by key makes member order irrelevant. The counts are already equal,
                // so with unique keys checking the left side is enough: {"a":1,"b":2} against
                // {"b":2,"c":3} fails at a.
                const JsonValue *other = right.find(member.key);
                if (!other)
                    return false;
                pending.emplace_back(&member.value, other);
            }
        }
    }
    return true;
}

bool jsonLess(const JsonValue &a, const JsonValue &b)
{
    if (a.isNumber() && b.isNumber())
        return compareNumbers(a, b) == std::partial_ordering::less;
    if (a.isString() && b.isString())
        return a.asString() < b.asString(); // UTF-8 byte order is code point order
    // False here does not imply the reverse order: for 1 and "1" both directions are false.
    return false;
}

} // namespace quorvel::query
