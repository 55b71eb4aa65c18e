#include "core/auto_fix.h"

#include "core/autofix/repair_pipeline.h"

namespace quorvel {

std::optional<std::string> tryAutoFixJson(std::string_view text)
{
    try {
        if (auto repair = autofix::repairJson(text))
            return std::move(repair->json);
    } catch (...) {
        // Running out of memory on a huge text is a failure to repair like any other.
    }
    return std::nullopt;
}

std::optional<AutoFixResult> autoFixJsonExplained(std::string_view text)
{
    try {
        if (auto repair = autofix::repairJson(text, true))
            return AutoFixResult{std::move(repair->json), std::move(repair->repairs)};
    } catch (...) {
        // As above.
    }
    return std::nullopt;
}

MessageResult<AutoFixResult> autoFixJsonOrReason(std::string_view text, bool explain)
{
    std::string refusal;
    try {
        if (auto repair = autofix::repairJson(text, explain, &refusal))
            return AutoFixResult{std::move(repair->json), std::move(repair->repairs)};
    } catch (...) {
        // As above.
    }
    return MessageFailure(std::move(refusal));
}

} // namespace quorvel
