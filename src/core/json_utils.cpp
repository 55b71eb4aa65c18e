#include "core/json_utils.h"

// Placeholder until validation lands.
namespace quorvel {

JsonValidationResult validateJson(std::string_view) { return {}; }
std::string prettyPrintJson(std::string_view text) { return std::string(text); }

} // namespace quorvel
