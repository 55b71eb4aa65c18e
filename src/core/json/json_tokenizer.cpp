#include "core/json/json_tokenizer.h"

// Placeholder until the tokenizer lands.
namespace quorvel {

std::vector<JsonToken> tokenizePrettyJson(std::string_view) { return {}; }

} // namespace quorvel
