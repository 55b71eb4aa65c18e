#include "core/json/json_writer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/format_error.h"
#include "core/json/json_number.h"

namespace quorvel {

namespace {

// The first byte from `p` that a JSON string must escape: '"', '\\' or a control character.
const char *findEscapable(const char *p, const char *end)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        const std::uint64_t quote = word ^ (ones * '"');
        const std::uint64_t backslash = word ^ (ones * '\\');
        const std::uint64_t mask =
            ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | ((word - ones * 0x20) & ~word);
        if (const std::uint64_t hits = mask & highs)
            return p + (std::countr_zero(hits) >> 3);
        p += 8;
    }
    while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
        ++p;
    return p;
}

void appendEscaped(std::string &out, unsigned char c)
{
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\r':
        out += "\\r";
        return;
    default: {
        constexpr char hex[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        out.append(escape, sizeof escape);
    }
    }
}

void appendScalar(std::string &out, const JsonValue &value)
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
        out += value.asBigInteger().digits;
        return;
    case JsonValue::Kind::floating:
        if (!std::isfinite(value.asDouble()))
            throw FormatError("Cannot write " + numberText(value.asDouble()) + " as JSON");
        detail::appendNumberText(out, value.asDouble());
        return;
    case JsonValue::Kind::string:
        appendJsonString(out, value.asString());
        return;
    case JsonValue::Kind::array:
    case JsonValue::Kind::object:
        break;
    }
}

// A container being written and the index of its next element or member. Writing keeps its
// own stack so that no depth of nesting can overflow the call stack.
struct Open {
    const JsonValue *container;
    std::size_t next;

    [[nodiscard]] std::size_t size() const
    {
        return container->isArray() ? container->asArray().size() : container->asObject().size();
    }
};

} // namespace

std::string numberText(std::int64_t value)
{
    std::string out;
    detail::appendNumberText(out, value);
    return out;
}

std::string numberText(double value)
{
    std::string out;
    detail::appendNumberText(out, value);
    return out;
}

std::string numberText(const JsonValue &number)
{
    switch (number.kind()) {
    case JsonValue::Kind::integer:
        return numberText(number.asInteger());
    case JsonValue::Kind::floating:
        return numberText(number.asDouble());
    case JsonValue::Kind::bigInteger:
        return number.asBigInteger().digits;
    default:
        throw std::invalid_argument("numberText: not a number");
    }
}

void appendJsonString(std::string &out, std::string_view text)
{
    out += '"';
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char *special = findEscapable(p, end);
        // With a length, not an iterator pair: the pair form copies byte by byte in some builds
        // (clang with AddressSanitizer took 11 s on an 850-level document).
        out.append(p, static_cast<std::size_t>(special - p));
        if (special == end)
            break;
        appendEscaped(out, static_cast<unsigned char>(*special));
        p = special + 1;
    }
    out += '"';
}

void appendPrettyJson(std::string &out, const JsonValue &value)
{
    std::vector<Open> open;
    std::string indentation;
    const auto newLine = [&] {
        const std::size_t width = 2 * open.size();
        if (indentation.size() < width)
            indentation.resize(2 * width, ' ');
        out += '\n';
        out.append(indentation.data(), width);
    };
    // Writes a value; a non-empty container is only opened, its contents follow in the loop.
    const auto begin = [&](const JsonValue &v) {
        if (v.isArray()) {
            out += v.asArray().empty() ? "[]" : "[";
            if (!v.asArray().empty())
                open.push_back({&v, 0});
        } else if (v.isObject()) {
            out += v.asObject().empty() ? "{}" : "{";
            if (!v.asObject().empty())
                open.push_back({&v, 0});
        } else {
            appendScalar(out, v);
        }
    };
    begin(value);
    while (!open.empty()) {
        Open &top = open.back();
        if (top.next == top.size()) {
            const bool object = top.container->isObject();
            open.pop_back();
            newLine();
            out += object ? '}' : ']';
            continue;
        }
        if (top.next > 0)
            out += ',';
        const JsonValue *child = nullptr;
        newLine();
        if (top.container->isArray()) {
            child = &top.container->asArray()[top.next];
        } else {
            const JsonMember &member = top.container->asObject().members()[top.next];
            appendJsonString(out, member.key);
            out += ": ";
            child = &member.value;
        }
        ++top.next;
        begin(*child);
    }
}

std::string prettyJson(const JsonValue &value)
{
    std::string out;
    appendPrettyJson(out, value);
    return out;
}

std::string plainText(const JsonValue &value)
{
    std::string out;
    std::vector<Open> open;
    const auto begin = [&](const JsonValue &v) {
        switch (v.kind()) {
        case JsonValue::Kind::null:
            out += "null";
            break;
        case JsonValue::Kind::boolean:
            out += v.asBool() ? "true" : "false";
            break;
        case JsonValue::Kind::integer:
        case JsonValue::Kind::bigInteger:
        case JsonValue::Kind::floating:
            out += numberText(v);
            break;
        case JsonValue::Kind::string:
            out += v.asString();
            break;
        case JsonValue::Kind::array:
            out += '[';
            open.push_back({&v, 0});
            break;
        case JsonValue::Kind::object:
            out += '{';
            open.push_back({&v, 0});
            break;
        }
    };
    begin(value);
    while (!open.empty()) {
        Open &top = open.back();
        if (top.next == top.size()) {
            out += top.container->isObject() ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (top.next > 0)
            out += ", ";
        const JsonValue *child = nullptr;
        if (top.container->isArray()) {
            child = &top.container->asArray()[top.next];
        } else {
            const JsonMember &member = top.container->asObject().members()[top.next];
            out += member.key;
            out += ": ";
            child = &member.value;
        }
        ++top.next;
        begin(*child);
    }
    return out;
}

} // namespace quorvel
