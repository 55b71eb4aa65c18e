#pragma once
// The last repair stage: a tolerant tokenizer and a repairing parser (an explicit stack, so no
// input can exhaust the call stack) that turn almost-JSON into strict JSON text in one pass.
//
// Beyond what the textual steps do, it supplies missing commas, colons, values (null) and
// closing quotes, brackets and braces; ends a string that lacks its closing quote where the
// document plausibly goes on, and takes word" as a string that lacks its opening one; keeps
// quotes inside strings that should have been escaped; drops redundant commas, ellipses in
// arrays and a statement's closing ";"; quotes bare words, URLs and times used as keys or
// values; reads NaN, Infinity and undefined as null; completes a number or escape cut off by
// the end of the text; unwraps ObjectId("..."), NumberLong(...) and the like; drops a leading
// "+" on numbers and keeps invalid numbers (leading zeros, 1.2.3) as text; joins "a" + "b"; and
// turns several top-level values into an array.
//
// A text cut off at its end is closed there. Where two readings are plausible and it cannot
// tell which was meant (a closer missing inside the document where two places for it give
// different documents, a string cut at a guessed place that other guesses follow), it refuses
// rather than give back a different document.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/autofix/repair_log.h"

namespace quorvel::autofix {

// Strict JSON text (compact, not yet checked by the strict reader), or none when the text
// cannot be read as a document: nothing but white space and comments, a bare word at the top
// level, a stray colon or "+", a container where a key is expected, or nesting deeper than
// kMaxNestingDepth.
// With `notes`, each repair is noted there, at its offset into `text`; with `refusal`, a refused
// text that was not plainly hopeless gets the reason there (empty otherwise).
[[nodiscard]] std::optional<std::string> lenientRepair(std::string_view text,
                                                       std::vector<AutoFixRepair> *notes = nullptr,
                                                       std::string *refusal = nullptr);

} // namespace quorvel::autofix
