/*
 * Splits a pointer into unescaped tokens and builds pointers by appending tokens. Both functions
 * that write a text token go through one escaping helper, so what they write parses back to the
 * same token. Tokens stay text throughout; turning one into an array index is a separate, stricter
 * step.
 */
#include "core/json/json_pointer.h"

#include <charconv>

namespace quorvel {

std::optional<std::vector<std::string>> parseJsonPointer(std::string_view pointer)
{
    std::vector<std::string> tokens;
    if (pointer.empty())
        return tokens;
    if (pointer.front() != '/')
        return std::nullopt;
    // A trailing slash still yields a token: in "/a/" the second slash moves `at` to 3, the size,
    // where substr gives an empty text, so the result is "a" and "".
    for (std::size_t at = 1;;) {
        const std::size_t slash = pointer.find('/', at);
        const std::string_view raw = pointer.substr(at, slash == std::string_view::npos ? slash : slash - at);
        std::string token;
        token.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '~') {
                token += raw[i];
                continue;
            }
            if (i + 1 == raw.size() || (raw[i + 1] != '0' && raw[i + 1] != '1'))
                return std::nullopt;
            token += raw[i + 1] == '0' ? '~' : '/';
            // Stepping over the digit keeps "~01" as "~1"; it is not unescaped a second time into
            // "/".
            ++i;
        }
        tokens.push_back(std::move(token));
        if (slash == std::string_view::npos)
            return tokens;
        at = slash + 1;
    }
}

namespace {

void appendEscaped(std::string &out, std::string_view token)
{
    for (const char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
}

} // namespace

std::string escapePointerToken(std::string_view token)
{
    std::string out;
    out.reserve(token.size());
    appendEscaped(out, token);
    return out;
}

void appendPointerToken(std::string &pointer, std::string_view token)
{
    pointer += '/';
    appendEscaped(pointer, token);
}

void appendPointerIndex(std::string &pointer, std::size_t index)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, index);
    pointer += '/';
    pointer.append(digits, result.ptr);
}

std::optional<std::size_t> arrayIndexOf(std::string_view token)
{
    if (token.empty() || (token.size() > 1 && token.front() == '0'))
        return std::nullopt;
    std::size_t index = 0;
    // from_chars stops at the first non-digit without an error: "1e2" gives 1, and the end
    // comparison rejects it.
    const auto result = std::from_chars(token.data(), token.data() + token.size(), index);
    if (result.ec != std::errc() || result.ptr != token.data() + token.size())
        return std::nullopt;
    return index;
}

} // namespace quorvel
