#pragma once
// The auto-fix pipeline: a parse attempt on the text, then after each of the five textual
// steps, then after the lenient repair stage; the first attempt that parses wins.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::autofix {

// The step after which the text first parsed.
enum class RepairStep : std::uint8_t {
    none, // it was JSON already
    stripComments,
    replaceLiterals,
    fixSingleQuotes,
    removeTrailingCommas,
    quoteUnquotedKeys,
    lenientRepair,
};

struct JsonRepair {
    std::string json; // pretty JSON text
    RepairStep step;
};

// The repaired text and the step that repaired it, or none. Throws only std::bad_alloc.
[[nodiscard]] std::optional<JsonRepair> repairJson(std::string_view text);

} // namespace quorvel::autofix
