#pragma once
// Text from a document on its way to a terminal: control characters (C0 but line feed and
// tab, DEL, and the C1 range) are shown escaped, so a token or document cannot retitle the
// window, clear the screen or move the cursor. Pipes and files get the exact text.

#include <string>
#include <string_view>

namespace quorvel::cli {

// Whether standard output is a terminal.
[[nodiscard]] bool standardOutputIsTerminal();

// `text` with each control character as \u00XX (ESC is \u001b); bytes that are not UTF-8 as
// \xHH.
[[nodiscard]] std::string escapedForTerminal(std::string_view text);

// `text` as escapedForTerminal gives it when standard output is a terminal, otherwise as it is.
[[nodiscard]] std::string forStandardOutput(std::string_view text);

} // namespace quorvel::cli
