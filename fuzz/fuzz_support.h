#pragma once
// Shared by the fuzz targets: the property checks. A broken property aborts with a message,
// which libFuzzer reports as a crash and keeps the input; a FormatError is the readers' way of
// refusing input and is expected; any other exception escapes and is a finding too.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/format_error.h"
#include "core/json/json_pretty_stream.h"
#include "core/json/json_reader.h"

namespace quorvel::fuzz {

[[noreturn]] inline void fail(const char *property)
{
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

inline void require(bool holds, const char *property)
{
    if (!holds)
        fail(property);
}

inline std::string_view asText(const std::uint8_t *data, std::size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}

inline void requireValidJson(std::string_view text, const char *property)
{
    try {
        checkJsonSyntax(text);
    } catch (const FormatError &) {
        fail(property);
    }
}

// The text a streaming conversion hands over, joined.
template <typename Convert>
std::string joined(Convert &&convert)
{
    std::string out;
    convert([&out](std::string_view piece) { out += piece; });
    return out;
}

} // namespace quorvel::fuzz
