// The JSON reader, the syntax check, the value writer and the streaming formatter agree.

#include "core/json/json_writer.h"
#include "core/json/json_validation.h"
#include "fuzz_support.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = fuzz::asText(data, size);
    bool checked = true;
    try {
        checkJsonSyntax(text);
    } catch (const FormatError &) {
        checked = false;
    }
    JsonValue value;
    try {
        value = parseJson(text);
    } catch (const FormatError &) {
        // This covers one direction, and the check after the try block covers the other: the two
        // must accept exactly the same texts.
        fuzz::require(!checked, "checkJsonSyntax accepts only what parseJson reads");
        bool streamed = true;
        try {
            // The pieces are thrown away, since only whether the formatter throws matters here.
            writePrettyJson(text, [](std::string_view) {});
        } catch (const FormatError &) {
            streamed = false;
        }
        fuzz::require(!streamed, "the streaming formatter refuses what parseJson refuses");
        return 0;
    }
    fuzz::require(checked, "checkJsonSyntax accepts what parseJson reads");
    const std::string pretty = prettyJson(value);
    // The formatter starts from the raw text and prettyJson from the parsed value, so equality
    // ties two separate routes together.
    fuzz::require(fuzz::joined([&](const TextSink &sink) { writePrettyJson(text, sink); }) == pretty,
                  "the streaming formatter writes what the value writer writes");
    fuzz::require(parseJson(pretty) == value, "pretty JSON reads back as the same value");
    // The check before compares values; this one compares layout, so a second pass may not move a
    // single byte.
    fuzz::require(prettyJson(parseJson(pretty)) == pretty, "pretty printing is idempotent");
    fuzz::require(validateJson(text).isValid, "the editor's check accepts what parseJson reads");
    return 0;
}
