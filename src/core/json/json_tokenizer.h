#pragma once
// Cuts (pretty) JSON text into coloured runs for the highlighted views.

#include <string_view>
#include <vector>

namespace quorvel {

enum class JsonTokenType {
    openBrace,
    closeBrace,
    openBracket,
    closeBracket,
    colon,
    comma,
    key,
    stringValue,
    numberValue,
    boolValue,
    nullValue,
    whitespace,
};

// A token's text is a view into the tokenized text, valid as long as that text is.
struct JsonToken {
    JsonTokenType type;
    std::string_view text;
    friend bool operator==(const JsonToken &, const JsonToken &) = default;
};

// Never fails; the texts of the tokens joined in order give back `text` exactly.
[[nodiscard]] std::vector<JsonToken> tokenizePrettyJson(std::string_view text);

} // namespace quorvel
