/*
 * Writes a JSON value as text without white space, and estimates the length of that text without
 * building it whole. Both walk the value recursively, so the call depth follows its nesting. The
 * estimate leans high and stops early inside containers once a limit is passed, so it suits a
 * check against that limit rather than an exact count.
 */
#include "core/diff/compact_json.h"

#include "core/json/json_number.h"
#include "core/json/json_writer.h"

namespace quorvel::diff {

namespace {

std::size_t stringSize(const std::string &text)
{
    std::size_t size = text.size() + 2;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\')
            size += 1;
        else if (byte < 0x20)
            size += 5; // at most \u00xx
    }
    return size;
}

// A result above the limit says only that the limit was passed, as the rest of the container was
// not counted. Strings and numbers are measured in full whatever the limit.
std::size_t sizeAtMost(const JsonValue &value, std::size_t limit)
{
    switch (value.kind()) {
    case JsonValue::Kind::null:
        return 4;
    case JsonValue::Kind::boolean:
        return value.asBool() ? 4 : 5;
    case JsonValue::Kind::integer:
    case JsonValue::Kind::bigInteger:
    case JsonValue::Kind::floating:
        return numberText(value).size();
    case JsonValue::Kind::string:
        return stringSize(value.asString());
    case JsonValue::Kind::array: {
        std::size_t size = 2;
        for (const JsonValue &element : value.asArray()) {
            // The 1 is a comma, counted after the last element too: [1,2] gives 2 + 2 + 2 = 6 for
            // five bytes. Each nested container starts from its own 2 and gets the full limit, not
            // what is left of it.
            size += sizeAtMost(element, limit) + 1;
            if (size > limit)
                return size;
        }
        return size;
    }
    case JsonValue::Kind::object: {
        std::size_t size = 2;
        for (const JsonMember &member : value.asObject()) {
            // The 2 covers the colon and a comma, so {"a":1} gives 2 + 3 + 2 + 1 = 8 for seven
            // bytes.
            size += stringSize(member.key) + 2 + sizeAtMost(member.value, limit);
            if (size > limit)
                return size;
        }
        return size;
    }
    }
    return 0;
}

} // namespace

void appendCompactJson(std::string &out, const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::null:
        out += "null";
        return;
    case JsonValue::Kind::boolean:
        out += value.asBool() ? "true" : "false";
        return;
    case JsonValue::Kind::integer:
        detail::appendNumberText(out, value.asInteger());
        return;
    case JsonValue::Kind::bigInteger:
        // The stored digits go out as they are; a detour through a double could lose some of them.
        out += value.asBigInteger().digits;
        return;
    case JsonValue::Kind::floating:
        appendJsonNumber(out, value.asDouble());
        return;
    case JsonValue::Kind::string:
        appendJsonString(out, value.asString());
        return;
    case JsonValue::Kind::array: {
        out += '[';
        bool first = true;
        for (const JsonValue &element : value.asArray()) {
            if (!first)
                out += ',';
            first = false;
            appendCompactJson(out, element);
        }
        out += ']';
        return;
    }
    case JsonValue::Kind::object: {
        out += '{';
        bool first = true;
        for (const JsonMember &member : value.asObject()) {
            if (!first)
                out += ',';
            first = false;
            appendJsonString(out, member.key);
            out += ':';
            appendCompactJson(out, member.value);
        }
        out += '}';
        return;
    }
    }
}

std::string compactJson(const JsonValue &value)
{
    std::string out;
    // Text is appended to one buffer through the whole recursion, so nested values need no strings
    // of their own to be joined afterwards.
    appendCompactJson(out, value);
    return out;
}

std::size_t compactJsonSize(const JsonValue &value, std::size_t limit)
{
    // The result can be larger than the limit, so compare it with the limit instead of using it as
    // a capped length.
    return sizeAtMost(value, limit);
}

} // namespace quorvel::diff
