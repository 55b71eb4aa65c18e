#pragma once
// The tokens of a JSONPath query (RFC 9535). String literals arrive decoded; every token knows
// its byte offset and whether blank space came before it, since the grammar allows blanks in
// some places only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::query {

enum class TokenKind {
    root,         // $
    current,      // @
    dot,          // .
    dotDot,       // ..
    openBracket,  // [
    closeBracket, // ]
    openParen,    // (
    closeParen,   // )
    comma,
    colon,
    question,
    star,
    bang, // !
    andOp,
    orOp,
    equal,
    notEqual,
    less,
    lessEqual,
    greater,
    greaterEqual,
    string,
    number,
    name, // a member-name shorthand; also true, false, null and function names
    end,
};

struct Token {
    TokenKind kind = TokenKind::end;
    std::size_t offset = 0; // bytes into the query
    bool spaceBefore = false;
    std::string text;           // the decoded string, the name, or the number's literal
    bool integerSyntax = false; // a number without fraction or exponent
};

// Splits `query` into tokens ending with `end`. Throws QueryError at the first character that
// starts no token, a malformed string or number, or bytes that are not UTF-8.
[[nodiscard]] std::vector<Token> tokenizeQuery(std::string_view query);

// The 1-based column, in UTF-16 code units, of byte `offset` of `query`.
[[nodiscard]] std::size_t queryColumn(std::string_view query, std::size_t offset);

} // namespace quorvel::query
