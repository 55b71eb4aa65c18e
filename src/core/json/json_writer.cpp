/*
 * Turns values into text: escaped JSON strings, numbers, pretty documents and an unquoted plain
 * form. The string writers copy whole runs between the characters a scan stops at, and pass those
 * characters to the escape helpers. Pretty output comes from walkJson driving a PrettyJsonEmitter,
 * while plainText walks the tree with its own stack. The append functions add to the caller's
 * string, and the others return a new one.
 */
#include "core/json/json_writer.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/format_error.h"
#include "core/json/json_events.h"
#include "core/json/json_number.h"
#include "core/json/pretty_json_emitter.h"
#include "core/json/string_scan.h"
#include "core/text/utf8.h"

namespace quorvel {

void appendJsonEscape(std::string &out, unsigned char c)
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

namespace {

// A container being written and the index of its next element or member. Writing keeps its
// own stack so that no depth of nesting can overflow the call stack.
struct Open {
    // Points into the caller's tree, which must stay unchanged while the stack is in use.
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

// Big integers come back digit for digit, without passing through a double. A value that is no
// number throws instead of giving an empty text.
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
    appendJsonStringContent(out, text);
    out += '"';
}

// Writes no quotation marks, so a caller can build one literal from several pieces. For a"b the
// first round copies a and writes \", and the second copies b and stops at the end.
void appendJsonStringContent(std::string &out, std::string_view text)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char *special = detail::findStringSpecial<false>(p, end);
        // With a length, not an iterator pair: the pair form copies byte by byte in some builds
        // (clang with AddressSanitizer took 11 s on an 850-level document).
        out.append(p, static_cast<std::size_t>(special - p));
        if (special == end)
            break;
        appendJsonEscape(out, static_cast<unsigned char>(*special));
        p = special + 1;
    }
}

namespace {

void appendUnicodeEscape(std::string &out, char32_t unit)
{
    constexpr char hex[] = "0123456789abcdef";
    const char escape[] = {'\\', 'u', hex[(unit >> 12) & 0xF], hex[(unit >> 8) & 0xF], hex[(unit >> 4) & 0xF],
                           hex[unit & 0xF]};
    out.append(escape, sizeof escape);
}

} // namespace

void appendJsonAsciiString(std::string &out, std::string_view text)
{
    out += '"';
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char *special = detail::findStringSpecial<true>(p, end);
        // DEL is ASCII but no printable character: escaped too, as other ASCII-only writers do.
        if (const void *del = std::memchr(p, 0x7F, static_cast<std::size_t>(special - p)))
            special = static_cast<const char *>(del);
        out.append(p, static_cast<std::size_t>(special - p));
        if (special == end)
            break;
        const auto c = static_cast<unsigned char>(*special);
        if (c == 0x7F) {
            appendUnicodeEscape(out, c);
            p = special + 1;
            continue;
        }
        if (c < 0x80) {
            appendJsonEscape(out, c);
            p = special + 1;
            continue;
        }
        char32_t codePoint = 0;
        std::size_t length = utf8::decode(reinterpret_cast<const unsigned char *>(special),
                                          reinterpret_cast<const unsigned char *>(end), codePoint);
        if (length == 0) {
            // Only text from outside the readers can get here; keep the output ASCII and JSON.
            codePoint = 0xFFFD;
            // Stepping over a single byte keeps the loop moving and lets the scan resume at the
            // very next byte, so valid text after a bad byte is kept.
            length = 1;
        }
        if (codePoint >= 0x10000) {
            appendUnicodeEscape(out, 0xD800 + ((codePoint - 0x10000) >> 10));
            appendUnicodeEscape(out, 0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            appendUnicodeEscape(out, codePoint);
        }
        p = special + length;
    }
    out += '"';
}

void appendJsonNumber(std::string &out, double value)
{
    // JSON has no form for NaN or the infinities. The check comes before anything is appended, so
    // out is unchanged when this throws.
    if (!std::isfinite(value))
        throw FormatError("Cannot write " + numberText(value) + " as JSON");
    detail::appendNumberText(out, value);
}

void appendPrettyJson(std::string &out, const JsonValue &value)
{
    // The string is handed to the emitter and comes back only through take(), so its content
    // cannot be relied on if the walk throws.
    PrettyJsonEmitter emitter{ChunkedOutput(std::move(out))};
    walkJson(emitter, value);
    out = emitter.output().take();
}

std::string prettyJson(const JsonValue &value)
{
    return writeValue<PrettyJsonEmitter>(value);
}

std::string prettyJson(const JsonValue &value, const JsonWriteOptions &options)
{
    PrettyJsonEmitter emitter{ChunkedOutput(), options};
    // The emitter gets the options for the layout, but the order of members is decided by the
    // walk, so sortKeys has to be passed there as well.
    walkJson(emitter, value, options.sortKeys);
    return emitter.output().take();
}

// Strings and keys are written raw, so {"a":[1,"x"]} becomes {a: [1, x]} and the result is in
// general not JSON.
std::string plainText(const JsonValue &value)
{
    std::string out;
    std::vector<Open> open;
    // Writes a scalar completely, but for a container only the opening bracket, leaving its
    // content to the loop through the stack. A scalar at the root therefore never enters the loop.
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
        // Also true at once for an empty container, which closes with nothing between its
        // brackets.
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
        // Must come before begin, which may push onto the stack and move its entries, leaving top
        // dangling.
        ++top.next;
        begin(*child);
    }
    return out;
}

} // namespace quorvel
