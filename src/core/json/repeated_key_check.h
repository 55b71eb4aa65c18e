#pragma once
// Whether a JSON text can be written in one pass as the parser reads it: only an object that
// repeats a key (first place, last value) needs the whole value first.

#include <string_view>

namespace quorvel {

// Reads the whole text (white space around it allowed); throws JsonSyntaxError as parseJson
// does, so a caller that checks first knows the text is JSON before it writes anything.
[[nodiscard]] bool hasRepeatedKey(std::string_view jsonText);

} // namespace quorvel
