#pragma once
// Reporting a JSON syntax error of a command's input on standard error.

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/text/text_position.h"

namespace quorvel::cli {

// Prints "NAME:LINE:COLUMN: MESSAGE", then the faulty line and a caret under the column.
// `offset` counts bytes from the start of `readText`, a view into `fileText`; the
// report gives the line and column in the file as given (columns in UTF-16 code units too).
// Without an offset only "NAME: MESSAGE" is printed.
void reportJsonError(std::string_view name, std::string_view fileText, std::string_view readText,
                     std::string_view message, std::optional<std::size_t> offset);

// The same for an input of which only `window` is at hand (a stream): the fault is at byte `at`
// of the window and at `position` in the input; the shown line is cut at the window's start.
void reportJsonErrorAt(std::string_view name, std::string_view window, std::size_t at, TextPosition position,
                       std::string_view message);

} // namespace quorvel::cli
