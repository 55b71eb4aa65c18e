#pragma once
// Reporting a JSON syntax error of a command's input on standard error.

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel::cli {

// Prints "NAME:LINE:COLUMN: MESSAGE", then the faulty line and a caret under the column.
// `offset` counts bytes from the start of `readText`, a view into `fileText`; the
// report gives the line and column in the file as given (columns in UTF-16 code units too).
// Without an offset only "NAME: MESSAGE" is printed.
void reportJsonError(std::string_view name, std::string_view fileText, std::string_view readText,
                     std::string_view message, std::optional<std::size_t> offset);

} // namespace quorvel::cli
