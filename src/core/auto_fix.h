#pragma once
// Repairs text that almost is JSON.

#include "core/message_result.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/autofix/repair_log.h"

namespace quorvel {

// The repaired text as pretty JSON, or none when it cannot be repaired. Never throws.
[[nodiscard]] std::optional<std::string> tryAutoFixJson(std::string_view text);

struct AutoFixResult {
    std::string json;                   // what tryAutoFixJson gives
    std::vector<AutoFixRepair> repairs; // what was changed, in the order of the places
};

// tryAutoFixJson, together with the list of what it changed and where. A text that is JSON
// already has no repairs. Never throws.
[[nodiscard]] std::optional<AutoFixResult> autoFixJsonExplained(std::string_view text);

// The repair (with its list of repairs when `explain`), or why the text was refused: a short
// reason in lower case ("a } is missing inside the document, ..."), empty when the text simply
// is no document. Never throws.
[[nodiscard]] MessageResult<AutoFixResult> autoFixJsonOrReason(std::string_view text,
                                                                            bool explain = false);

} // namespace quorvel
