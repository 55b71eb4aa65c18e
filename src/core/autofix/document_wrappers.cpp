#include "core/autofix/document_wrappers.h"

#include "core/autofix/text_scan.h"
#include "core/json/json_reader.h"

namespace quorvel::autofix {

namespace {

constexpr std::string_view kFence = "```";

// A character of a dotted name such as "window.callback".
bool isIdentifierChar(char c)
{
    return isNameStart(c) || isDigit(c) || c == '.';
}

bool isInfoStringChar(char c)
{
    return isWordChar(c) || c == '-' || c == '+' || c == '.' || c == ' ' || c == '\t' || c == '\r';
}

} // namespace

std::optional<std::string_view> unwrapCodeFence(std::string_view text)
{
    std::size_t fence = 0;
    // [```json ... ```]: brackets pasted around the fence belong to neither.
    std::size_t lead = 0;
    while (lead < text.size() && (text[lead] == '[' || text[lead] == '{'))
        lead = skipWhiteSpace(text, lead + 1);
    if (lead > 0 && text.substr(lead).starts_with(kFence))
        fence = lead;
    else if (!text.starts_with(kFence)) {
        fence = text.find("\n```");
        if (fence == std::string_view::npos)
            return std::nullopt;
        ++fence;
    }
    std::size_t begin = fence + kFence.size();
    // The info string (json, jsonc, ...) fills the rest of the opening line.
    std::size_t infoEnd = begin;
    while (infoEnd < text.size() && isInfoStringChar(text[infoEnd]))
        ++infoEnd;
    if (infoEnd < text.size() && text[infoEnd] == '\n') {
        begin = infoEnd + 1;
    } else {
        // ```json {"a": 1}```: the language, then the document on the fence's line.
        std::size_t word = begin;
        while (word < text.size() && isAsciiLetter(text[word]))
            ++word;
        if (word > begin && word < text.size() && (text[word] == ' ' || text[word] == '\t'))
            begin = word;
    }
    const std::size_t close = text.find(kFence, begin);
    const std::size_t end = close == std::string_view::npos ? text.size() : close;
    return text.substr(begin, end - begin);
}

std::string_view withoutOuterComments(std::string_view text)
{
    for (;;) {
        const std::size_t start = skipWhiteSpace(text, 0);
        text.remove_prefix(start);
        if (text.starts_with("/*")) {
            const std::size_t close = text.find("*/", 2);
            if (close == std::string_view::npos)
                return text; // all comment: the lexer says so
            text.remove_prefix(close + 2);
        } else if (text.starts_with("//")) {
            const std::size_t lineFeed = text.find('\n');
            if (lineFeed == std::string_view::npos)
                return text;
            text.remove_prefix(lineFeed + 1);
        } else {
            break;
        }
    }
    // The comments at the end: found by a pass that skips strings, so "a//b" stays.
    std::size_t codeEnd = 0; // just past the last character that is neither comment nor space
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = quotedStringEnd(text, i);
            codeEnd = i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/' && (i == 0 || text[i - 1] != ':')) {
            // (https:// is no comment)
            const std::size_t lineFeed = text.find('\n', i + 2);
            i = lineFeed == std::string_view::npos ? text.size() : lineFeed;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            i = close == std::string_view::npos ? text.size() : close + 2;
        } else if (const std::size_t space = whiteSpaceLength(text, i)) {
            i += space;
        } else {
            codeEnd = ++i;
        }
    }
    return text.substr(0, codeEnd);
}

std::optional<std::string_view> unwrapJsonp(std::string_view text)
{
    if (text.empty() || !isNameStart(text[0]))
        return std::nullopt;
    std::size_t i = 1;
    while (i < text.size() && isIdentifierChar(text[i]))
        ++i;
    i = skipWhiteSpace(text, i);
    if (i >= text.size() || text[i] != '(')
        return std::nullopt;
    const std::size_t begin = i + 1;
    // The call ends at the last ")" that only a ";" and white space follow; without one the
    // text was cut off and the argument runs to its end.
    std::size_t end = text.size();
    while (end > begin && (whiteSpaceLength(text, end - 1) == 1 || text[end - 1] == ';'))
        --end;
    if (end > begin && text[end - 1] == ')')
        --end;
    else
        end = text.size();
    return text.substr(begin, end - begin);
}

std::optional<std::string_view> unwrapAssignment(std::string_view text)
{
    constexpr std::string_view kExportDefault = "export default";
    if (text.starts_with(kExportDefault) && whiteSpaceLength(text, kExportDefault.size()) > 0)
        return text.substr(kExportDefault.size());
    std::size_t i = 0;
    for (const std::string_view keyword : {"const", "let", "var"}) {
        if (text.starts_with(keyword) && whiteSpaceLength(text, keyword.size()) > 0) {
            i = skipWhiteSpace(text, keyword.size());
            break;
        }
    }
    if (i >= text.size() || !isNameStart(text[i]))
        return std::nullopt;
    while (i < text.size() && isIdentifierChar(text[i]))
        ++i;
    i = skipWhiteSpace(text, i);
    if (i >= text.size() || text[i] != '=' || (i + 1 < text.size() && text[i + 1] == '='))
        return std::nullopt;
    return text.substr(i + 1);
}

std::vector<std::size_t> documentStartsInProse(std::string_view text)
{
    constexpr std::size_t kMaxStarts = 8;
    std::vector<std::size_t> starts;
    std::size_t brackets = 0;
    for (std::size_t i = 0; i < text.size() && starts.size() < kMaxStarts; ++i) {
        const char c = text[i];
        if (c == '"' || c == '`')
            break;
        if (c == '{' || c == '[') {
            if (i > 0 && brackets == 0)
                starts.push_back(i);
            if (c == '{')
                break; // what follows a brace is no longer prose
            ++brackets;
        } else if (c == ']') {
            if (brackets == 0)
                break;
            --brackets;
        }
    }
    return starts;
}

std::size_t containerEnd(std::string_view text, std::size_t begin)
{
    std::size_t depth = 0;
    for (std::size_t i = begin; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            i = quotedStringEnd(text, i) - 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

std::optional<std::string> unescapeDocument(std::string_view text)
{
    const std::size_t quote = text.find('"');
    if (quote == std::string_view::npos || quote == 0 || text[quote - 1] != '\\')
        return std::nullopt;
    // Read as the inside of a JSON string, the text is unescaped exactly by the strict reader.
    std::string literal;
    literal.reserve(text.size() + 2);
    literal += '"';
    literal += text;
    literal += '"';
    try {
        const JsonValue value = parseJson(literal);
        if (value.isString())
            return value.asString();
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace quorvel::autofix
