// The TOML reader gives valid JSON or a message (never a stack overflow inside the library), and
// its two outputs agree.

#include "core/formats/toml_format.h"
#include "fuzz_support.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = fuzz::asText(data, size);
    std::string json;
    try {
        json = tomlToJson(text);
    } catch (const FormatError &) {
        return 0;
    }
    fuzz::requireValidJson(json, "TOML reads to valid JSON");
    fuzz::require(parseJson(json) == readToml(text), "the JSON text and the value agree");
    fuzz::require(fuzz::joined([&](const TextSink &sink) { tomlToJson(text, sink); }) == json,
                  "the streaming conversion writes the same text");
    return 0;
}
