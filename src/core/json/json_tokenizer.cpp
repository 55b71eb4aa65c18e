#include "core/json/json_tokenizer.h"

#include <cstddef>

#include "core/text/ascii.h"

namespace quorvel {

namespace {

bool isWhitespace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isNumberPart(char c)
{
    return isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Answers "is the innermost container still open an object?" for the tokens so far, exactly as
// walking back over them with one counter for braces and one for brackets would: each kind is
// matched only against its own kind, and the later of the two unmatched openings decides. Two
// stacks give that answer in constant time instead of a walk per comma.
class OpenContainers {
public:
    void openBrace(std::size_t position)
    {
        m_braces.push_back(position);
    }
    void openBracket(std::size_t position)
    {
        m_brackets.push_back(position);
    }
    void closeBrace()
    {
        if (!m_braces.empty())
            m_braces.pop_back();
    }
    void closeBracket()
    {
        if (!m_brackets.empty())
            m_brackets.pop_back();
    }
    [[nodiscard]] bool lastOpenWasObject() const
    {
        if (m_braces.empty())
            return false;
        return m_brackets.empty() || m_braces.back() > m_brackets.back();
    }

private:
    std::vector<std::size_t> m_braces;
    std::vector<std::size_t> m_brackets;
};

} // namespace

std::vector<JsonToken> tokenizePrettyJson(std::string_view text)
{
    std::vector<JsonToken> tokens;
    OpenContainers open;
    bool expectKey = false;
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        const std::size_t start = i;
        const char c = text[i];
        JsonTokenType type = JsonTokenType::whitespace;
        if (isWhitespace(c)) {
            while (i < size && isWhitespace(text[i]))
                ++i;
        } else if (c == '{') {
            type = JsonTokenType::openBrace;
            open.openBrace(start);
            expectKey = true;
            ++i;
        } else if (c == '}') {
            type = JsonTokenType::closeBrace;
            open.closeBrace();
            expectKey = false;
            ++i;
        } else if (c == '[') {
            type = JsonTokenType::openBracket;
            open.openBracket(start);
            expectKey = false;
            ++i;
        } else if (c == ']') {
            type = JsonTokenType::closeBracket;
            open.closeBracket();
            ++i;
        } else if (c == ':') {
            type = JsonTokenType::colon;
            expectKey = false;
            ++i;
        } else if (c == ',') {
            type = JsonTokenType::comma;
            expectKey = open.lastOpenWasObject();
            ++i;
        } else if (c == '"') {
            type = expectKey ? JsonTokenType::key : JsonTokenType::stringValue;
            ++i;
            while (i < size) {
                if (text[i] == '\\') {
                    i += 2;
                } else if (text[i++] == '"') {
                    break;
                }
            }
            if (i > size)
                i = size; // a backslash as the very last character
        } else if (c == '-' || isDigit(c)) {
            type = JsonTokenType::numberValue;
            ++i;
            while (i < size && isNumberPart(text[i]))
                ++i;
        } else if (text.substr(i).starts_with("true")) {
            type = JsonTokenType::boolValue;
            i += 4;
        } else if (text.substr(i).starts_with("false")) {
            type = JsonTokenType::boolValue;
            i += 5;
        } else if (text.substr(i).starts_with("null")) {
            type = JsonTokenType::nullValue;
            i += 4;
        } else {
            ++i; // any other character stands alone, uncoloured
        }
        tokens.push_back({type, text.substr(start, i - start)});
    }
    return tokens;
}

} // namespace quorvel
