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

// Notes that the input's bytes [begin, end) were dropped where the output has reached `out`.
void noteRemoval(StepLog *log, std::size_t begin, std::size_t end, std::size_t out, std::string what)
{
    if (!log)
        return;
    log->note(begin, std::move(what));
    log->edit(begin, end, out, out);
}

bool isNameChar(char c)
{
    return isNameStart(c) || isDigit(c);
}

// Whether a comment that runs to the end of the text holds a double quote that no other one
// pairs with: then its opener more likely stood in a string that lost its opening quote, and
// the quote is that string's end.
bool holdsUnpairedQuote(std::string_view comment)
{
    static constexpr ByteSet kQuoteStops("\\\"");
    bool odd = false;
    for (std::size_t i = 0; (i = kQuoteStops.find(comment, i)) < comment.size();) {
        if (comment[i] == '"') {
            odd = !odd;
            ++i;
        } else {
            i += 2; // a backslash and the character it escapes
        }
    }
    return odd;
}

} // namespace

std::string stripComments(std::string_view text, StepLog *log)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while ((i = copyUntil(out, text, i, kCommentStops)) < text.size()) {
        const char c = text[i];
        if (isQuote(c)) {
            i = copyQuotedString(out, text, i);
        } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
            // Searching from i + 2 keeps "/*/" from closing itself.
            const std::size_t close = text[i + 1] == '/' ? text.find('\n', i + 2) : text.find("*/", i + 2);
            const std::size_t end = close == std::string_view::npos ? text.size()
                                    : text[i + 1] == '/'            ? close
                                                                    : close + 2;
            if (close == std::string_view::npos && holdsUnpairedQuote(text.substr(i + 2))) {
                out.append(text.substr(i)); // left for the lenient stage to judge
                break;
            }
            noteRemoval(log, i, end, out.size(), "Removed comment");
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string replaceLiterals(std::string_view text, StepLog *log)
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
        if (log && replacement != word) {
            log->note(i, "Replaced " + std::string(word) + " with " + std::string(replacement));
            log->edit(i, end, out.size(), out.size() + replacement.size());
        }
        out += replacement;
        i = end;
    }
    return out;
}

std::string fixSingleQuotes(std::string_view text, StepLog *log)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    while ((i = copyUntil(out, text, i, kSingleQuoteStops)) < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = copyQuotedString(out, text, i);
        } else if (c == '\'') {
            if (log)
                log->note(i, "Replaced single quotes");
            out += '"';
            ++i;
            while (i < text.size() && text[i] != '\'') {
                const char s = text[i];
                if (s == '\\' && i + 1 < text.size()) {
                    // An escaped single quote is a bare one in JSON; any other escape is kept
                    // whole, so that an escaped backslash cannot swallow the closing quote.
                    if (text[i + 1] == '\'') {
                        if (log)
                            log->edit(i, i + 2, out.size(), out.size() + 1);
                        out += '\'';
                    } else
                        out.append(text.substr(i, 2));
                    i += 2;
                } else if (s == '"') {
                    if (log)
                        log->edit(i, i + 1, out.size(), out.size() + 2);
                    out += "\\\"";
                    ++i;
                } else {
                    out += s;
                    ++i;
                }
            }
            if (log && i >= text.size()) {
                log->note(i, "Closed string");
                log->edit(i, i, out.size(), out.size() + 1);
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

std::string removeTrailingCommas(std::string_view text, StepLog *log)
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
                noteRemoval(log, i, i + 1, out.size(), "Removed trailing comma");
                ++i; // drop the comma; the white space and the bracket are copied next
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

std::string quoteUnquotedKeys(std::string_view text, StepLog *log)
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
        if (log) {
            log->note(nameStart, "Quoted key");
            log->edit(nameStart, nameStart, out.size(), out.size() + 1);
            log->edit(nameEnd, nameEnd, out.size() + 1 + nameEnd - nameStart, out.size() + 2 + nameEnd - nameStart);
        }
        out += '"';
        out.append(text.substr(nameStart, nameEnd - nameStart));
        out += '"';
        out.append(text.substr(nameEnd, colon + 1 - nameEnd));
        i = colon + 1;
    }
    return out;
}

std::string stripComments(std::string_view text)
{
    return stripComments(text, nullptr);
}

std::string replaceLiterals(std::string_view text)
{
    return replaceLiterals(text, nullptr);
}

std::string fixSingleQuotes(std::string_view text)
{
    return fixSingleQuotes(text, nullptr);
}

std::string removeTrailingCommas(std::string_view text)
{
    return removeTrailingCommas(text, nullptr);
}

std::string quoteUnquotedKeys(std::string_view text)
{
    return quoteUnquotedKeys(text, nullptr);
}

} // namespace quorvel::autofix
