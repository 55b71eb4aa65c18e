#pragma once
// Wrappers that people paste around a JSON document: a Markdown code fence, a JSONP call, a
// JavaScript assignment, or the escaping of a document that was written out as a string.

#include <optional>
#include <string>
#include <string_view>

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

// The unescaped text of a document whose quotes are all escaped, as in {\"a\": 1}.
[[nodiscard]] std::optional<std::string> unescapeDocument(std::string_view text);

} // namespace quorvel::autofix
