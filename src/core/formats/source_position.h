#pragma once
// Line and column of a reader's fault, told in the user's own text although the reader only
// saw the trimmed text.

#include <string>
#include <string_view>

#include "core/text/text_position.h"

namespace quorvel::formats {

// Columns in code points, as the readers' libraries count them.
using SourcePosition = TextPosition;

// Moves a 1-based position inside `trimmedText`, a view into `text`, to the same place in `text`.
[[nodiscard]] SourcePosition positionInOriginal(std::string_view text, std::string_view trimmedText,
                                                SourcePosition inTrimmed);

// "<message> at line L, column C", the position moved into `text` as above.
[[nodiscard]] std::string withPosition(std::string_view message, std::string_view text, std::string_view trimmedText,
                                       SourcePosition inTrimmed);

} // namespace quorvel::formats
