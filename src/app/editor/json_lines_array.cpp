#include "editor/json_lines_array.h"

#include "core/json/json_lines.h"
#include "core/text/text_position.h"
#include "jobs/utf8_text.h"

JsonLinesArray jsonLinesArrayOf(const QString &text)
{
    std::string utf8 = utf8Of(text);
    JsonLinesArray result;
    try {
        std::string array = quorvel::jsonLinesArray(utf8);
        std::string().swap(utf8); // not held beside the array's two forms
        result.array = QString::fromUtf8(array.data(), qsizetype(array.size()));
    } catch (const quorvel::JsonLinesError &error) {
        // Counted on the whole text, as the editor counts its lines and columns.
        const quorvel::TextPosition place = quorvel::textPositionOfByte(utf8, error.offset());
        result.fault = {false, error.message(), std::nullopt, place.line, place.column};
    }
    return result;
}
