#include <string>

#include "core/format_error.h"
#include "core/formats/code_points.h"
#include "core/formats/json_path_offset.h"
#include "core/formats/properties_format.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

using formats::nextCodePoint;

void appendUnicodeEscape(std::string &out, char32_t cp)
{
    if (cp >= 0x10000) {
        // \uXXXX carries UTF-16 code units: a surrogate pair.
        const char32_t v = cp - 0x10000;
        appendUnicodeEscape(out, 0xD800 + (v >> 10));
        appendUnicodeEscape(out, 0xDC00 + (v & 0x3FF));
        return;
    }
    out += "\\u";
    formats::appendHex(out, cp, 4);
}

// Escapes every character a reader would otherwise take for something else. In keys that is
// also each separator, comment sign and white space; in values only white space at either end,
// which line trimming would drop.
void appendEscaped(std::string &out, std::string_view text, bool isKey)
{
    const std::string_view body = trimmed(text);
    const auto leadingEnd = static_cast<std::size_t>(body.data() - text.data()); // after the leading white space
    const std::size_t trailingStart = leadingEnd + body.size();

    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t cp = nextCodePoint(text, i);
        const bool atEnd = at < leadingEnd || at >= trailingStart;
        switch (cp) {
        case '\\':
            out += "\\\\";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\f':
            out += "\\f";
            continue;
        default:
            break;
        }
        if (cp < 0x20 || cp == 0x7F) {
            appendUnicodeEscape(out, cp);
        } else if (cp == ' ' && (isKey || at < leadingEnd)) {
            out += "\\ ";
        } else if (isKey && (cp == '=' || cp == ':' || cp == '#' || cp == '!')) {
            out += '\\';
            out += static_cast<char>(cp);
        } else if ((isKey || atEnd) && isWhiteSpace(cp)) {
            // Trailing spaces too: "\ " at the end of a line would leave it ending in white space.
            appendUnicodeEscape(out, cp);
        } else {
            out.append(text, at, i - at);
        }
    }
}

void appendValue(std::string &out, const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::null:
        break;
    case JsonValue::Kind::boolean:
        out += value.asBool() ? "true" : "false";
        break;
    case JsonValue::Kind::string:
        appendEscaped(out, value.asString(), false);
        break;
    case JsonValue::Kind::array:
    case JsonValue::Kind::object:
        appendEscaped(out, plainText(value), false);
        break;
    default:
        out += numberText(value);
        break;
    }
}

// `prefix` is the written (escaped) key of the enclosing object, null at the top. An empty
// prefix is not the top: a member named "" still takes its dot (".level" under "").
// `warnings` (when given) hears of what properties cannot hold; `path` is where the writer is.
struct Warnings {
    std::vector<formats::PathWarning> *found = nullptr;
    std::vector<std::string> path;

    // Properties have no types: a text that looks like a number, a boolean or nothing comes back
    // as one.
    void typedText(const JsonValue &value)
    {
        if (!found || !value.isString() || readsBackAsText(value.asString()))
            return;
        const std::string &text = value.asString();
        const char *kind = text.empty() ? "null" : (text == "true" || text == "false") ? "a boolean" : "a number";
        found->push_back({path, "The text \"" + text + "\" reads back from properties as " + kind});
    }

    void emptyContainer(const JsonValue &value, std::string_view name)
    {
        if (found && ((value.isObject() && value.asObject().empty()) || (value.isArray() && value.asArray().empty())))
            found->push_back({path, "Properties cannot hold an empty " +
                                        std::string(value.isObject() ? "object" : "array") + ": \"" +
                                        std::string(name) + "\" is left out"});
    }
};

void writeMembers(std::string &out, const JsonObject &object, const std::string *prefix, Warnings &warnings)
{
    std::string key;
    for (const auto &[name, value] : object) {
        key.clear();
        if (prefix) {
            key = *prefix;
            key += '.';
        }
        appendEscaped(key, name, true);
        warnings.path.push_back(name);
        warnings.emptyContainer(value, name);
        if (value.isObject()) {
            writeMembers(out, value.asObject(), &key, warnings);
        } else if (!value.isArray()) {
            warnings.typedText(value);
            out += key;
            out += '=';
            appendValue(out, value);
            out += '\n';
        } else {
            const JsonArray &elements = value.asArray();
            for (std::size_t i = 0; i < elements.size(); ++i) {
                const std::string elementKey = key + '[' + std::to_string(i) + ']';
                if (elements[i].isObject()) {
                    warnings.path.push_back(std::to_string(i));
                    warnings.emptyContainer(elements[i], elementKey);
                    writeMembers(out, elements[i].asObject(), &elementKey, warnings);
                    warnings.path.pop_back();
                } else {
                    warnings.path.push_back(std::to_string(i));
                    warnings.typedText(elements[i]);
                    warnings.path.pop_back();
                    out += elementKey;
                    out += '=';
                    appendValue(out, elements[i]);
                    out += '\n';
                }
            }
        }
        warnings.path.pop_back();
    }
}

} // namespace

std::string writeProperties(const JsonValue &root, std::vector<formats::PathWarning> *warnings)
{
    if (!root.isObject())
        throw FormatError("Root must be an object for Properties format");
    std::string out = "# Generated by Quorvel\n";
    Warnings told{warnings, {}};
    writeMembers(out, root.asObject(), nullptr, told);
    // Lines never end in unescaped white space, so only the last line feed goes.
    if (out.back() == '\n')
        out.pop_back();
    return out;
}

std::string jsonToProperties(std::string_view jsonText, ConversionWarnings *warnings)
{
    std::vector<formats::PathWarning> found;
    std::string out = writeProperties(parseJson(trimmed(jsonText)), warnings ? &found : nullptr);
    if (warnings)
        formats::appendWarnings(jsonText, found, *warnings);
    return out;
}

} // namespace quorvel
