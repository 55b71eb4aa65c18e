#pragma once
// Wrappers that people paste around a JSON document: a Markdown code fence, a JSONP call, a
// JavaScript assignment, or the escaping of a document that was written out as a string.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::autofix {

// The inside of the first Markdown code fence (```json ... ```), when the text starts with one
// or has one at the start of a line; an unclosed fence runs to the end of the text.
[[nodiscard]] std::optional<std::string_view> unwrapCodeFence(std::string_view text);

// The text without the comments before and after it (/* ... */ callback({...}); // done), so
// that the wrappers below are found.
[[nodiscard]] std::string_view withoutOuterComments(std::string_view text);

// The argument of a JSONP call such as callback({...}); or window.cb([...]).
[[nodiscard]] std::optional<std::string_view> unwrapJsonp(std::string_view text);

// What is assigned in `const data = {...};`, `window.cfg = [...]` or `export default {...}`.
[[nodiscard]] std::optional<std::string_view> unwrapAssignment(std::string_view text);

// Where a document may begin in text that starts with prose or a log line's prefix
// ("2024-01-01 INFO payload={...}", "Here is the data: {...} Let me know"): the places of the
// first few "{" and "[" that only prose comes before (no quotes, no braces, brackets closed).
[[nodiscard]] std::vector<std::size_t> documentStartsInProse(std::string_view text);

// The end of the container that opens at `begin`: after its matching closer, or the text's end
// when it never closes. Quotes are read as JSON's.
[[nodiscard]] std::size_t containerEnd(std::string_view text, std::size_t begin);

// The unescaped text of a document whose quotes are all escaped, as in {\"a\": 1}.
[[nodiscard]] std::optional<std::string> unescapeDocument(std::string_view text);

} // namespace quorvel::autofix
