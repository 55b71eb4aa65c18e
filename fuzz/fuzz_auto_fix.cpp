// Auto-fix never throws, and what it gives is valid pretty JSON.

#include "core/auto_fix.h"
#include "core/json/json_writer.h"
#include "fuzz_support.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto repaired = tryAutoFixJson(fuzz::asText(data, size));
    // Declining to repair is an accepted outcome, so only a returned text is checked.
    if (!repaired)
        return 0;
    JsonValue value;
    try {
        value = parseJson(*repaired);
    } catch (const FormatError &) {
        fuzz::fail("a repaired text is JSON");
    }
    // The parsed value is printed again and compared byte for byte, so stray spacing in a repair
    // fails too.
    fuzz::require(prettyJson(value) == *repaired, "a repaired text is in the pretty layout");
    return 0;
}
