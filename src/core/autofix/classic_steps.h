#pragma once
// The five textual repair steps, applied one after the other by the auto-fix pipeline. Each is
// one linear pass that leaves string literals (in double or single quotes) untouched, except
// fixSingleQuotes, whose job is to rewrite single-quoted ones. Given a log, a step notes each
// change it makes.

#include <string>
#include <string_view>

#include "core/autofix/repair_log.h"

namespace quorvel::autofix {

// Drops // line comments (their line feed stays) and /* block */ comments; an unclosed block
// comment runs to the end of the text. A comment that runs to the end of the text and holds an
// unpaired double quote stays: it more likely began inside a string.
[[nodiscard]] std::string stripComments(std::string_view text);
[[nodiscard]] std::string stripComments(std::string_view text, StepLog *log);

// The whole words True, False, None and undefined become true, false, null and null.
[[nodiscard]] std::string replaceLiterals(std::string_view text);
[[nodiscard]] std::string replaceLiterals(std::string_view text, StepLog *log);

// Rewrites single-quoted strings as double-quoted ones: \' becomes ', " becomes \"; an
// unclosed one is closed at the end of the text.
[[nodiscard]] std::string fixSingleQuotes(std::string_view text);
[[nodiscard]] std::string fixSingleQuotes(std::string_view text, StepLog *log);

// Drops a comma that only white space separates from a closing "}" or "]".
[[nodiscard]] std::string removeTrailingCommas(std::string_view text);
[[nodiscard]] std::string removeTrailingCommas(std::string_view text, StepLog *log);

// Quotes a name of letters, digits, "_" and "$" (not starting with a digit) that follows "{" or
// "," and precedes ":", white space allowed around it.
[[nodiscard]] std::string quoteUnquotedKeys(std::string_view text);
[[nodiscard]] std::string quoteUnquotedKeys(std::string_view text, StepLog *log);

} // namespace quorvel::autofix
