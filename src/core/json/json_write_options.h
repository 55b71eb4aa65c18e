#pragma once
// The shape of written JSON text: indentation, compact text, sorted member names, ASCII only.
// The defaults are the program's one pretty layout, so callers that pass none keep it.

namespace quorvel {

struct JsonWriteOptions {
    // Spaces per level of nesting, 1 to 8 (see kMinIndentWidth); ignored with a tab or compact.
    int indentWidth = 2;
    // One tab per level instead of spaces.
    bool useTab = false;
    // No white space at all: `{"a":1,"b":[1,2]}`.
    bool compact = false;
    // Members in the order of their names' code points, in every object. Names are UTF-8, whose
    // byte order is code point order.
    bool sortKeys = false;
    // Every character from U+007F (DEL) on written as \uxxxx (lower-case hexadecimal), a pair of
    // surrogate escapes beyond U+FFFF.
    bool asciiOnly = false;

    friend bool operator==(const JsonWriteOptions &, const JsonWriteOptions &) = default;
};

inline constexpr int kMinIndentWidth = 1;
inline constexpr int kMaxIndentWidth = 8;

} // namespace quorvel
