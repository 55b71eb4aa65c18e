#include <string>

#include "core/format_error.h"
#include "core/formats/code_points.h"
#include "core/formats/toml_format.h"
#include "core/json/json_writer.h"
#include "core/text/ascii.h"

namespace quorvel {

namespace {

bool isBareKey(std::string_view key)
{
    if (key.empty())
        return false;
    for (const char c : key) {
        const bool ok = isAsciiAlphanumeric(c) || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// A basic string: quotes, backslashes and every control character escaped.
void appendString(std::string &out, std::string_view text)
{
    out += '"';
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F)
            continue;
        out.append(text, plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += "\\u";
            formats::appendHex(out, c, 4);
        }
    }
    out.append(text, plainFrom);
    out += '"';
}

void appendKey(std::string &out, std::string_view key)
{
    if (isBareKey(key))
        out += key;
    else
        appendString(out, key);
}

bool isArrayOfSections(const JsonValue &value)
{
    return value.isArray() && !value.asArray().empty() && value.asArray().front().isObject();
}

void appendInline(std::string &out, const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::null:
        out += "\"null\"";
        break;
    case JsonValue::Kind::boolean:
        out += value.asBool() ? "true" : "false";
        break;
    case JsonValue::Kind::integer:
    case JsonValue::Kind::floating:
        out += numberText(value);
        break;
    case JsonValue::Kind::bigInteger:
        throw FormatError("TOML cannot hold the integer " + value.asBigInteger().digits + ": it does not fit 64 bits");
    case JsonValue::Kind::string:
        appendString(out, value.asString());
        break;
    case JsonValue::Kind::array: {
        out += '[';
        bool first = true;
        for (const JsonValue &element : value.asArray()) {
            if (!first)
                out += ", ";
            first = false;
            appendInline(out, element);
        }
        out += ']';
        break;
    }
    case JsonValue::Kind::object: {
        out += '{';
        bool first = true;
        for (const auto &[key, member] : value.asObject()) {
            if (!first)
                out += ", ";
            first = false;
            appendKey(out, key);
            out += " = ";
            appendInline(out, member);
        }
        out += '}';
        break;
    }
    }
}

void appendSectionPath(std::string &out, std::string_view path, std::string_view key)
{
    if (!path.empty()) {
        out += path;
        out += '.';
    }
    appendKey(out, key);
}

void writeTable(std::string &out, const JsonObject &table, std::string_view path)
{
    for (const auto &[key, value] : table) {
        if (value.isObject() || isArrayOfSections(value))
            continue;
        if (value.isNull()) {
            out += "# ";
            appendKey(out, key);
            out += " = null\n";
            continue;
        }
        appendKey(out, key);
        out += " = ";
        appendInline(out, value);
        out += '\n';
    }
    std::string sectionPath;
    for (const auto &[key, value] : table) {
        if (!value.isObject())
            continue;
        sectionPath.clear();
        appendSectionPath(sectionPath, path, key);
        out += "\n[";
        out += sectionPath;
        out += "]\n";
        writeTable(out, value.asObject(), sectionPath);
    }
    for (const auto &[key, value] : table) {
        if (!isArrayOfSections(value))
            continue;
        sectionPath.clear();
        appendSectionPath(sectionPath, path, key);
        for (const JsonValue &element : value.asArray()) {
            if (!element.isObject())
                throw FormatError("TOML cannot hold the array " + sectionPath + ": it mixes tables with other values");
            out += "\n[[";
            out += sectionPath;
            out += "]]\n";
            writeTable(out, element.asObject(), sectionPath);
        }
    }
}

} // namespace

std::string jsonToToml(const JsonObject &table, std::string_view path)
{
    std::string out;
    writeTable(out, table, path);
    return out;
}

std::string writeToml(const JsonValue &root)
{
    if (!root.isObject())
        throw FormatError("Root must be an object for TOML format");
    return jsonToToml(root.asObject());
}

} // namespace quorvel
