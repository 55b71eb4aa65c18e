/*
 * Finds the line by counting line feeds before a byte, and the column by measuring the text after
 * the last one.
 */
#include "core/text/text_position.h"

#include <algorithm>

#include "core/text/text_utils.h"

namespace quorvel {

TextPosition textPositionOfByte(std::string_view text, std::size_t byteOffset, ColumnUnit unit)
{
    const std::string_view before = text.substr(0, byteOffset);
    const std::size_t lastLineFeed = before.rfind('\n');
    const std::string_view lineBefore =
        lastLineFeed == std::string_view::npos ? before : before.substr(lastLineFeed + 1);
    TextPosition position;
    position.line += static_cast<std::size_t>(std::count(before.begin(), before.end() - lineBefore.size(), '\n'));
    position.column += unit == ColumnUnit::utf16 ? utf16Length(lineBefore) : codePointCount(lineBefore);
    return position;
}

} // namespace quorvel
