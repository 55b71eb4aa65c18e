#include "core/highlight/line_highlighter.h"

#include <array>
#include <string_view>

namespace quorvel {

namespace {

using ByteSet = std::array<bool, 256>;

constexpr ByteSet byteSet(std::string_view bytes)
{
    ByteSet set{};
    for (const char c : bytes)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

// From state 0, a TOML line keeps state 0 unless it opens an array or an inline table (a table
// header starts with "[" too) or holds three quotes in a row (a multi-line string).
bool mayOpenToml(std::string_view line)
{
    static constexpr ByteSet openers = byteSet("[{\"'");
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!openers[static_cast<unsigned char>(c)])
            continue;
        if (c == '[' || c == '{' || (i + 2 < line.size() && line[i + 1] == c && line[i + 2] == c))
            return true;
    }
    return false;
}

// From state 0, a YAML line keeps state 0 unless it opens a flow collection, a block scalar or a
// quoted string (which may go on to the next line).
bool mayOpenYaml(std::string_view line)
{
    static constexpr ByteSet openers = byteSet("[{|>\"'");
    for (const char c : line)
        if (openers[static_cast<unsigned char>(c)])
            return true;
    return false;
}

// From character data, an XML line with no quotes and no "!" (which starts comments, CDATA and
// declarations) holds only tags, each from a "<" to the next ">": it ends in character data
// unless a "<" comes after its last ">".
bool mayOpenXml(std::string_view line)
{
    static constexpr ByteSet special = byteSet("\"'!<>");
    std::size_t lastOpen = std::string_view::npos;
    std::size_t lastClose = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!special[static_cast<unsigned char>(c)])
            continue;
        if (c == '<')
            lastOpen = i;
        else if (c == '>')
            lastClose = i;
        else
            return true;
    }
    return lastOpen != std::string_view::npos && (lastClose == std::string_view::npos || lastOpen > lastClose);
}

} // namespace

bool leavesNothingOpen(Format format, std::string_view utf8Line, LineState state)
{
    switch (format) {
    case Format::json:
        return true;
    case Format::yaml:
        return state == 0 && !mayOpenYaml(utf8Line);
    case Format::toml:
        return state == 0 && !mayOpenToml(utf8Line);
    case Format::properties:
        // Only a continuation carries, whatever the line continued.
        return utf8Line.empty() || utf8Line.back() != '\\';
    case Format::xml:
        return state == 0 && !mayOpenXml(utf8Line);
    }
    return false;
}

} // namespace quorvel
