// The properties reader gives valid JSON or a message, and its two outputs agree.

#include "core/formats/properties_format.h"
#include "fuzz_support.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = fuzz::asText(data, size);
    std::string json;
    try {
        json = propertiesToJson(text);
    } catch (const FormatError &) {
        return 0;
    }
    fuzz::requireValidJson(json, "properties read to valid JSON");
    // readProperties stands outside the try block: the text was accepted once already, so a
    // refusal here escapes and counts as a finding. Comparing values also covers the escaping done
    // when the JSON text was written.
    fuzz::require(parseJson(json) == readProperties(text), "the JSON text and the value agree");
    fuzz::require(fuzz::joined([&](const TextSink &sink) { propertiesToJson(text, sink); }) == json,
                  "the streaming conversion writes the same text");
    return 0;
}
