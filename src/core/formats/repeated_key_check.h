#pragma once
// Whether a JSON text can be written in one pass as the parser reads it: only an object that
// repeats a key (first place, last value) needs the whole value first.

#include <string_view>

namespace quorvel::formats {

// Reads the whole text; throws JsonSyntaxError as parseJson does.
[[nodiscard]] bool hasRepeatedKey(std::string_view jsonText);

} // namespace quorvel::formats
