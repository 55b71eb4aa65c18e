#pragma once
// The kinds of coloured run in a line of any of the five text formats, and the run itself. The
// views and the editor give each kind one style, so a key looks the same in JSON and in TOML.

#include <cstddef>
#include <cstdint>

namespace quorvel {

enum class TokenKind : std::uint8_t {
    bracket,        // { } [ ] in JSON, YAML flow collections and TOML; < > </ /> <? ?> in XML
    punctuation,    // : , = . and YAML's "- ", "---", anchors, aliases and tags
    key,            // member names and property keys
    string,         // quoted and plain string values, block scalars
    number,         // numbers; dates and times in TOML
    boolean,        // true and false
    null,           // null, ~ and empty
    comment,        // comments, XML declarations such as <!DOCTYPE>
    tag,            // an XML element's name
    attributeName,  // an XML attribute's name
    attributeValue, // an XML attribute's quoted value
    text,           // XML character data and CDATA
    reference,      // an XML entity or character reference in character data: &amp; &#233;
};

inline constexpr std::size_t kTokenKindCount = 13;

// A run of one kind inside a line: offsets in UTF-16 code units from the line's start. What no
// run covers (white space, text that fits no kind) takes the base style.
struct TokenSpan {
    std::uint32_t start;
    std::uint32_t length;
    TokenKind kind;
    friend bool operator==(const TokenSpan &, const TokenSpan &) = default;
};

// What a line hands on to the next one: the construct left open at its end (an XML comment, a
// YAML block scalar, a TOML multi-line string...). 0 is the state at the start of a text; every
// state fits in 31 bits, so it can be kept as a non-negative int.
using LineState = std::uint32_t;

} // namespace quorvel
