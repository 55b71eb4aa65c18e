#include "core/auto_fix.h"

// Placeholder until auto-fix lands.
namespace quorvel {

std::optional<std::string> tryAutoFixJson(std::string_view) { return std::nullopt; }

} // namespace quorvel
