#pragma once
// I-Regexp (RFC 9485), the interoperable regular expressions of JSONPath's match() and search(),
// compiled to a program that runs in bounded time.

#include <optional>
#include <string_view>

#include "core/query/regex_program.h"

namespace quorvel::query {

// The program of `pattern`, or none when it is not a valid I-Regexp, nests groups deeper than
// kMaxQueryNestingDepth or would exceed kMaxRegexProgramSize instructions.
[[nodiscard]] std::optional<RegexProgram> compileIRegexp(std::string_view pattern);

} // namespace quorvel::query
