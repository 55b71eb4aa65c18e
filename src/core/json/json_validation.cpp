/*
 * Runs the strict syntax check and turns its exception into a result record, and writes pretty
 * text from the same trimmed input, so offsets, lines and columns count from the first character
 * left after trimming.
 */
#include "core/json/json_validation.h"

#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/json/pretty_json_emitter.h"
#include "core/text/text_position.h"
#include "core/text/text_utils.h"

namespace quorvel {

JsonValidationResult validateJson(std::string_view text)
{
    const std::string_view t = trimmed(text);
    if (t.empty())
        return {false, "Input is empty", std::nullopt, std::nullopt, std::nullopt};
    try {
        checkJsonSyntax(t);
        return {true, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    } catch (const JsonSyntaxError &error) {
        return validationOf(error, t);
    }
}

JsonValidationResult validationOf(const JsonSyntaxError &error, std::string_view trimmedText)
{
    const std::string_view t = trimmedText;
    JsonValidationResult result{false, error.message(), error.offset(), std::nullopt, std::nullopt};
    // Without an offset there is no place to convert. An offset equal to the size, just past the
    // last byte, still gets a line and column.
    if (!error.offset() || *error.offset() > t.size())
        return result;
    const TextPosition position = textPositionOfByte(t, *error.offset());
    result.line = position.line;
    result.column = position.column;
    return result;
}

std::string prettyPrintJson(std::string_view text)
{
    return writeJson<PrettyJsonEmitter>(trimmed(text));
}

} // namespace quorvel
