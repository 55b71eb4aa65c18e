/*
 * Moves a position counted in the trimmed text to the user's own text, by adding what trimming
 * took off the front, and words it for a message.
 */
#include "core/formats/source_position.h"

namespace quorvel::formats {

SourcePosition positionInOriginal(std::string_view text, std::string_view trimmedText, SourcePosition inTrimmed)
{
    // Without a shared buffer there is no distance to measure, so the position stays as it is.
    if (trimmedText.empty() || trimmedText.data() < text.data() || trimmedText.data() > text.data() + text.size())
        return inTrimmed;
    const auto skipped = static_cast<std::size_t>(trimmedText.data() - text.data());
    const SourcePosition start = textPositionOfByte(text, skipped, ColumnUnit::codePoint);
    SourcePosition position = inTrimmed;
    position.line += start.line - 1;
    if (inTrimmed.line == 1)
        position.column += start.column - 1;
    return position;
}

std::string withPosition(std::string_view message, std::string_view text, std::string_view trimmedText,
                         SourcePosition inTrimmed)
{
    const SourcePosition position = positionInOriginal(text, trimmedText, inTrimmed);
    std::string result(message);
    result += " at line ";
    result += std::to_string(position.line);
    result += ", column ";
    result += std::to_string(position.column);
    return result;
}

} // namespace quorvel::formats
