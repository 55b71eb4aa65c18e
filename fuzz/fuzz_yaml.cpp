// The YAML reader gives valid JSON or a message; its two outputs agree; a value it reads, written
// as YAML, reads back as the same value.

#include <cmath>

#include "core/formats/yaml_format.h"
#include "core/json/json_writer.h"
#include "fuzz_support.h"

using namespace quorvel;

namespace {

bool finite(const JsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.asDouble());
    if (value.isArray()) {
        for (const JsonValue &element : value.asArray())
            if (!finite(element))
                return false;
    }
    if (value.isObject()) {
        for (const auto &member : value.asObject())
            if (!finite(member.value))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = fuzz::asText(data, size);
    JsonValue value;
    try {
        value = readYaml(text);
    } catch (const FormatError &) {
        return 0;
    }
    if (!finite(value))
        return 0; // .inf and .nan have no JSON form; the writer refuses them
    const std::string json = yamlToJson(text);
    fuzz::requireValidJson(json, "YAML reads to valid JSON");
    fuzz::require(parseJson(json) == value, "the JSON text and the value agree");
    fuzz::require(fuzz::joined([&](const TextSink &sink) { yamlToJson(text, sink); }) == json,
                  "the streaming conversion writes the same text");
    fuzz::require(readYaml(writeYaml(value)) == value, "written as YAML, the value reads back the same");
    return 0;
}
