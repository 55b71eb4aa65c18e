#include "core/json/json_writer.h"

#include "core/format_error.h"

// Placeholder until the writer lands.
namespace quorvel {

std::string numberText(std::int64_t value) { return std::to_string(value); }
std::string numberText(double value) { return std::to_string(value); }
std::string numberText(const JsonValue &) { return {}; }
std::string plainText(const JsonValue &) { return {}; }
std::string prettyJson(const JsonValue &) { return {}; }
void appendPrettyJson(std::string &, const JsonValue &) {}
void appendJsonString(std::string &, std::string_view) {}

} // namespace quorvel
