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

} // namespace quorvel
