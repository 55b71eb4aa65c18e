#include "core/autofix/classic_steps.h"

#include <array>

#include "core/autofix/text_scan.h"

namespace quorvel::autofix {

namespace {

struct LiteralReplacement {
    std::string_view word;
    std::string_view replacement;
};

constexpr ByteSet kCommentStops("\"'/");
constexpr ByteSet kLiteralStops("\"'_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
constexpr ByteSet kSingleQuoteStops("\"'");
constexpr ByteSet kTrailingCommaStops("\"',");
constexpr ByteSet kKeyStops("\"'{,");

// Copies the text from `pos` up to the next byte of `stops`; returns that position.
std::size_t copyUntil(std::string &out, std::string_view text, std::size_t pos, const ByteSet &stops)
{
    const std::size_t stop = stops.find(text, pos);
    out.append(text.substr(pos, stop - pos));
    return stop;
}

constexpr std::array kLiteralReplacements{
    LiteralReplacement{"True", "true"},
    LiteralReplacement{"False", "false"},
    LiteralReplacement{"None", "null"},
    LiteralReplacement{"undefined", "null"},
};

bool isNameChar(char c)
{
    return isNameStart(c) || isDigit(c);
}

} // namespace

std::string stripComments(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while ((i = copyUntil(out, text, i, kCommentStops)) < text.size()) {
        const char c = text[i];
        if (isQuote(c)) {
            i = copyQuotedString(out, text, i);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const std::size_t lineFeed = text.find('\n', i + 2);
            i = lineFeed == std::string_view::npos ? text.size() : lineFeed;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            // Searching from i + 2 keeps "/*/" from closing itself.
            const std::size_t close = text.find("*/", i + 2);
            i = close == std::string_view::npos ? text.size() : close + 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string replaceLiterals(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while ((i = copyUntil(out, text, i, kLiteralStops)) < text.size()) {
        const char c = text[i];
        if (isQuote(c)) {
            i = copyQuotedString(out, text, i);
            continue;
        }
        if (!isWordChar(c)) {
            out += c;
            ++i;
            continue;
        }
        // A maximal run of word characters is bounded by non-word characters (or the ends of
        // the text) on both sides, so it is a whole word exactly when it equals the literal.
        std::size_t end = i + 1;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        const std::string_view word = text.substr(i, end - i);
        std::string_view replacement = word;
        for (const auto &literal : kLiteralReplacements) {
            if (word == literal.word)
                replacement = literal.replacement;
        }
        out += replacement;
        i = end;
    }
    return out;
}

std::string fixSingleQuotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    while ((i = copyUntil(out, text, i, kSingleQuoteStops)) < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = copyQuotedString(out, text, i);
        } else if (c == '\'') {
            out += '"';
            ++i;
            while (i < text.size() && text[i] != '\'') {
                const char s = text[i];
                if (s == '\\' && i + 1 < text.size()) {
                    // An escaped single quote is a bare one in JSON; any other escape is kept
                    // whole, so that an escaped backslash cannot swallow the closing quote.
                    if (text[i + 1] == '\'')
                        out += '\'';
                    else
                        out.append(text.substr(i, 2));
                    i += 2;
                } else if (s == '"') {
                    out += "\\\"";
                    ++i;
                } else {
                    out += s;
                    ++i;
                }
            }
            out += '"';
            if (i < text.size())
                ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string removeTrailingCommas(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while ((i = copyUntil(out, text, i, kTrailingCommaStops)) < text.size()) {
        const char c = text[i];
        if (isQuote(c)) {
            i = copyQuotedString(out, text, i);
            continue;
        }
        if (c == ',') {
            const std::size_t next = skipWhiteSpace(text, i + 1);
            if (next < text.size() && (text[next] == '}' || text[next] == ']')) {
                ++i; // drop the comma; the white space and the bracket are copied next
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

std::string quoteUnquotedKeys(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    while ((i = copyUntil(out, text, i, kKeyStops)) < text.size()) {
        const char c = text[i];
        if (isQuote(c)) {
            i = copyQuotedString(out, text, i);
            continue;
        }
        out += c;
        ++i;
        if (c != '{' && c != ',')
            continue;
        const std::size_t nameStart = skipWhiteSpace(text, i);
        if (nameStart >= text.size() || !isNameStart(text[nameStart]))
            continue;
        std::size_t nameEnd = nameStart + 1;
        while (nameEnd < text.size() && isNameChar(text[nameEnd]))
            ++nameEnd;
        const std::size_t colon = skipWhiteSpace(text, nameEnd);
        if (colon >= text.size() || text[colon] != ':')
            continue;
        out.append(text.substr(i, nameStart - i));
        out += '"';
        out.append(text.substr(nameStart, nameEnd - nameStart));
        out += '"';
        out.append(text.substr(nameEnd, colon + 1 - nameEnd));
        i = colon + 1;
    }
    return out;
}

} // namespace quorvel::autofix
