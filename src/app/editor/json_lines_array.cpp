#include "editor/json_lines_array.h"

#include "core/json/json_lines.h"
#include "core/text/text_position.h"

JsonLinesArray jsonLinesArrayOf(const SharedText &text)
{
    const std::shared_ptr<const std::string> utf8 = text.utf8();
    JsonLinesArray result;
    try {
        result.array = SharedText(quorvel::jsonLinesArray(*utf8));
    } catch (const quorvel::JsonLinesError &error) {
        // Counted on the whole text, as the editor counts its lines and columns.
        const quorvel::TextPosition place = quorvel::textPositionOfByte(*utf8, error.offset());
        result.fault = {false, error.message(), std::nullopt, place.line, place.column};
    }
    return result;
}
