#pragma once
// Validation of a JSON text with the place of its first fault, and pretty printing of a text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

struct JsonValidationResult {
    bool isValid = false;
    std::optional<std::string> error;
    std::optional<std::size_t> offset; // bytes into the trimmed text
    std::optional<std::size_t> line;   // 1-based
    std::optional<std::size_t> column; // 1-based, UTF-16 code units
    friend bool operator==(const JsonValidationResult &, const JsonValidationResult &) = default;
};

class JsonSyntaxError;

// The failed validation that `error`, thrown while reading `trimmedText`, stands for: its message,
// offset, line and column (for callers that read the text for another purpose and check it on the way).
[[nodiscard]] JsonValidationResult validationOf(const JsonSyntaxError &error, std::string_view trimmedText);

// Never throws on bad input: blank text gives "Input is empty", a syntax error its position.
[[nodiscard]] JsonValidationResult validateJson(std::string_view text);

// Parses the trimmed text and writes it as pretty JSON; throws JsonSyntaxError when it is not JSON.
[[nodiscard]] std::string prettyPrintJson(std::string_view text);

} // namespace quorvel
