// The writers take any JSON value: YAML reads back as the same value, and the XML, TOML and
// properties texts read back with their own readers.

#include "core/formats/format_converter.h"
#include "core/formats/properties_format.h"
#include "core/formats/toml_format.h"
#include "core/formats/xml_format.h"
#include "core/formats/yaml_format.h"
#include "fuzz_support.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = fuzz::asText(data, size);
    JsonValue value;
    try {
        value = parseJson(text);
    } catch (const FormatError &) {
        return 0;
    }
    // No try block surrounds the YAML and XML writers: whatever parseJson accepted must be
    // writable in both, so a FormatError from either escapes as a finding.
    const std::string yaml = jsonToYaml(text);
    fuzz::require(fuzz::joined([&](const TextSink &sink) { jsonToYaml(text, sink); }) == yaml,
                  "the streaming YAML writer writes the same text");
    fuzz::require(readYaml(yaml) == value, "written as YAML, the value reads back the same");

    const std::string xml = jsonToXml(text);
    fuzz::require(fuzz::joined([&](const TextSink &sink) { jsonToXml(text, sink); }) == xml,
                  "the streaming XML writer writes the same text");
    // XML only has to be readable again; unlike YAML, the value it gives is not compared.
    try {
        (void)readXml(xml);
    } catch (const FormatError &) {
        fuzz::fail("written XML reads back");
    }
    for (const Format format : {Format::toml, Format::properties}) {
        std::string written;
        // Writing and reading back have separate try blocks because a FormatError means different
        // things in them: a refusal by the writer is expected and moves on to the next format,
        // while a refusal by the reader breaks the property.
        try {
            written = fromJson(text, format);
        } catch (const FormatError &) {
            continue; // a root these formats cannot hold
        }
        try {
            (void)(format == Format::toml ? readToml(written) : readProperties(written));
        } catch (const FormatError &) {
            fuzz::fail(format == Format::toml ? "written TOML reads back" : "written properties read back");
        }
    }
    return 0;
}
