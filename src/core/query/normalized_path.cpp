/*
 * Turns the steps from the root to a node into text, either as a normalized JSONPath or as a JSON
 * Pointer. Both functions append one piece per step in order, so an empty path gives "$" or the
 * empty string; they differ in how a member name is quoted or escaped.
 */
#include "core/query/normalized_path.h"

#include "core/json/json_pointer.h"

namespace quorvel::query {

namespace {

void appendQuotedName(std::string &out, std::string_view name)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '\'';
    for (const char c : name) {
        switch (c) {
        case '\'':
            out += "\\'";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kHex[static_cast<unsigned char>(c) >> 4];
                out += kHex[static_cast<unsigned char>(c) & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '\'';
}

} // namespace

std::string normalizedPath(std::span<const PathElement> path)
{
    std::string out = "$";
    for (const PathElement &element : path) {
        out += '[';
        if (element.isIndex)
            out += std::to_string(element.index);
        else
            appendQuotedName(out, element.name);
        out += ']';
    }
    return out;
}

std::string jsonPointer(std::span<const PathElement> path)
{
    std::string out;
    for (const PathElement &element : path) {
        out += '/';
        // A pointer does not mark the kind of step: index 0 and a member named "0" both give /0.
        if (element.isIndex) {
            out += std::to_string(element.index);
            continue;
        }
        out += escapePointerToken(element.name);
    }
    return out;
}

} // namespace quorvel::query
