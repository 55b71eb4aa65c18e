#pragma once
// The auto-fix pipeline: a parse attempt on the text, then after each of the five textual
// steps, then after the lenient repair stage; the first attempt that parses wins.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/autofix/repair_log.h"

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
    std::vector<AutoFixRepair> repairs; // in the order of their places; only when asked for
};

// The repaired text and the step that repaired it, or none; with `explain`, also what each
// stage changed and where. With `refusal`, a refusal that has a reason to give puts it there.
// Throws only std::bad_alloc.
[[nodiscard]] std::optional<JsonRepair> repairJson(std::string_view text, bool explain = false,
                                                   std::string *refusal = nullptr);

} // namespace quorvel::autofix
