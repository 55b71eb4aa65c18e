/*
 * Turns a JSON object into TOML text by appending to one output string. writeTable handles a table
 * and calls itself for nested sections, while appendInline writes what must stay on one line. Both
 * carry a Writer, whose path follows the recursion through PathStep so that each warning names its
 * place. An integer too large for TOML ends the whole conversion with an exception.
 */
#include <string>
#include <vector>

#include "core/format_error.h"
#include "core/formats/code_points.h"
#include "core/formats/json_path_offset.h"
#include "core/formats/toml_format.h"
#include "core/json/json_writer.h"
#include "core/text/ascii.h"

namespace quorvel {

namespace {

// An empty key is not bare: it has to be written as "".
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
    // Start of the run not yet copied. Plain bytes are appended in one piece when an escape or the
    // end is reached, so `a"b` goes out as `a`, the escaped quote, then `b`. Bytes from 0x80 up
    // count as plain, which leaves UTF-8 sequences whole.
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

// An array written as [[sections]]: one of tables only. An array that mixes tables with other
// values is written inline, its tables as inline tables, which TOML 1.0 holds as well.
bool isArrayOfSections(const JsonValue &value)
{
    // An empty array has to be written inline as `[]`: as sections it would produce no header at
    // all and its key would be lost.
    if (!value.isArray() || value.asArray().empty())
        return false;
    for (const JsonValue &element : value.asArray()) {
        if (!element.isObject())
            return false;
    }
    return true;
}

// Where the writer is in the document, for its warnings.
struct Writer {
    // Null when the caller wants no warnings.
    std::vector<formats::PathWarning> *warnings = nullptr;
    std::vector<std::string> path;

    void warn(std::string message) const
    {
        if (warnings)
            warnings->push_back({path, std::move(message)});
    }
};

// Steps into a member or element for the writer's path; steps out when it goes.
class PathStep {
public:
    PathStep(Writer &writer, std::string step) : m_writer(writer)
    {
        m_writer.path.push_back(std::move(step));
    }
    // Runs on exceptions too, so the path stays balanced when appendInline throws.
    ~PathStep()
    {
        m_writer.path.pop_back();
    }
    // A copy would take a second step off the path.
    PathStep(const PathStep &) = delete;
    PathStep &operator=(const PathStep &) = delete;

private:
    Writer &m_writer;
};

// Writes the value alone, without a line break, and nests to any depth on that line: an object
// becomes `{a = 1, b = [2, 3]}`. Calls itself for elements and members.
void appendInline(std::string &out, const JsonValue &value, Writer &writer)
{
    switch (value.kind()) {
    case JsonValue::Kind::null:
        writer.warn("TOML has no null: written as the text \"null\"");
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
        std::size_t index = 0;
        for (const JsonValue &element : value.asArray()) {
            if (index > 0)
                out += ", ";
            // Array elements appear in the warning path by their index, counted from 0.
            const PathStep step(writer, std::to_string(index++));
            appendInline(out, element, writer);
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
            const PathStep step(writer, key);
            appendInline(out, member, writer);
        }
        out += '}';
        break;
    }
    }
}

// `path` is already TOML text and is copied as it is; only `key` may need quotes. Path `a` with
// key `b.c` gives `a."b.c"`, which keeps the dot from splitting the key.
void appendSectionPath(std::string &out, std::string_view path, std::string_view key)
{
    if (!path.empty()) {
        out += path;
        out += '.';
    }
    appendKey(out, key);
}

void writeTable(std::string &out, const JsonObject &table, std::string_view path, Writer &writer)
{
    // Plain members have to come before the first header, because a key line belongs to the header
    // above it. `{"a": {"x": 1}, "b": 2}` is written as `b = 2`, then `[a]` with `x = 1`; in
    // source order `b` would land inside `a`.
    for (const auto &[key, value] : table) {
        if (value.isObject() || isArrayOfSections(value))
            continue;
        const PathStep step(writer, key);
        if (value.isNull()) {
            writer.warn("TOML has no null: the member \"" + key + "\" is written as a comment");
            out += "# ";
            // Quoting escapes line breaks in the key, so the comment cannot spill onto a line of
            // its own.
            appendKey(out, key);
            out += " = null\n";
            continue;
        }
        appendKey(out, key);
        out += " = ";
        appendInline(out, value, writer);
        out += '\n';
    }
    // Reused for each section. The recursive call only views it and builds its own, so it must not
    // change until that call returns.
    std::string sectionPath;
    for (const auto &[key, value] : table) {
        if (!value.isObject())
            continue;
        sectionPath.clear();
        appendSectionPath(sectionPath, path, key);
        // The header is written even for an empty object, which keeps that member in the output.
        out += "\n[";
        out += sectionPath;
        out += "]\n";
        const PathStep step(writer, key);
        writeTable(out, value.asObject(), sectionPath, writer);
    }
    for (const auto &[key, value] : table) {
        if (!isArrayOfSections(value))
            continue;
        sectionPath.clear();
        appendSectionPath(sectionPath, path, key);
        const PathStep step(writer, key);
        std::size_t index = 0;
        for (const JsonValue &element : value.asArray()) {
            // Each element repeats the same header, and TOML starts a new element at each one.
            // Sections nested in an element are written before the next header, since `[a.b]`
            // after `[[a]]` belongs to the latest element of `a`.
            out += "\n[[";
            out += sectionPath;
            out += "]]\n";
            const PathStep elementStep(writer, std::to_string(index++));
            writeTable(out, element.asObject(), sectionPath, writer);
        }
    }
}

} // namespace

// No header is written for `path` itself: with path `a`, plain members come out as bare key lines
// and a nested object `b` as `[a.b]`. Paths in the warnings start at `table` and do not include
// `path`.
std::string jsonToToml(const JsonObject &table, std::string_view path, std::vector<formats::PathWarning> *warnings)
{
    std::string out;
    Writer writer{warnings, {}};
    writeTable(out, table, path, writer);
    return out;
}

std::string writeToml(const JsonValue &root, std::vector<formats::PathWarning> *warnings)
{
    // A TOML document is itself a table, so an array or a single value has no form at the root.
    if (!root.isObject())
        throw FormatError("Root must be an object for TOML format");
    return jsonToToml(root.asObject(), {}, warnings);
}

} // namespace quorvel
