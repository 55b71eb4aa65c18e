#include "core/formats/source_position.h"

namespace quorvel::formats {

namespace {

std::size_t codePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

SourcePosition positionOfOffset(std::string_view text, std::size_t offset)
{
    const std::string_view before = text.substr(0, offset);
    SourcePosition position;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == '\n') {
            ++position.line;
            lineStart = i + 1;
        }
    }
    position.column = codePointCount(before.substr(lineStart)) + 1;
    return position;
}

SourcePosition positionInOriginal(std::string_view text, std::string_view trimmedText, SourcePosition inTrimmed)
{
    if (trimmedText.empty() || trimmedText.data() < text.data() || trimmedText.data() > text.data() + text.size())
        return inTrimmed;
    const auto skipped = static_cast<std::size_t>(trimmedText.data() - text.data());
    const SourcePosition start = positionOfOffset(text, skipped);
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
