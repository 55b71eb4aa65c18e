#pragma once
// Colours a text one line at a time: each format's highlighter takes a line (without its line
// feed) and the state the previous line ended in, adds the line's runs and returns the state the
// next line starts in. A view can so colour only the lines it shows, knowing just their states.

#include <string_view>
#include <vector>

#include "core/formats/format_converter.h"
#include "core/highlight/token_kind.h"
#include "core/json/json_tokenizer.h"

namespace quorvel {

// `spans` may be null when only the state after the line is wanted.
[[nodiscard]] LineState highlightLine(Format format, std::u16string_view line, LineState state,
                                      std::vector<TokenSpan> *spans);
// The same for a line held as UTF-8, which needs no widening first: the state after it is that of
// the line in UTF-16, and so are the runs of an ASCII line; a line beyond ASCII gets runs in bytes.
[[nodiscard]] LineState highlightLine(Format format, std::string_view utf8Line, LineState state,
                                      std::vector<TokenSpan> *spans);

// Whether the state after a line is 0, as highlightLine would give it, is plain from the line's
// bytes alone (nothing in it could leave a construct open, or for properties it does not end in a
// backslash), so it need not be coloured to be known. The line may be UTF-8: no byte of a
// character beyond ASCII opens anything. False says only that the line must be coloured to tell.
[[nodiscard]] bool leavesNothingOpen(Format format, std::string_view utf8Line, LineState state);

// JSON as typed: a string followed by ":" is a key. Nothing spans lines, so the state stays 0.
[[nodiscard]] LineState highlightJsonLine(std::u16string_view line, LineState state, std::vector<TokenSpan> *spans);
[[nodiscard]] LineState highlightYamlLine(std::u16string_view line, LineState state, std::vector<TokenSpan> *spans);
[[nodiscard]] LineState highlightXmlLine(std::u16string_view line, LineState state, std::vector<TokenSpan> *spans);
[[nodiscard]] LineState highlightTomlLine(std::u16string_view line, LineState state, std::vector<TokenSpan> *spans);
[[nodiscard]] LineState highlightPropertiesLine(std::u16string_view line, LineState state,
                                                std::vector<TokenSpan> *spans);
[[nodiscard]] LineState highlightJsonLine(std::string_view utf8Line, LineState state, std::vector<TokenSpan> *spans);
[[nodiscard]] LineState highlightYamlLine(std::string_view utf8Line, LineState state, std::vector<TokenSpan> *spans);
[[nodiscard]] LineState highlightXmlLine(std::string_view utf8Line, LineState state, std::vector<TokenSpan> *spans);
[[nodiscard]] LineState highlightTomlLine(std::string_view utf8Line, LineState state, std::vector<TokenSpan> *spans);
[[nodiscard]] LineState highlightPropertiesLine(std::string_view utf8Line, LineState state,
                                                std::vector<TokenSpan> *spans);

// The kind a token of the pretty-JSON tokenizer is shown as (none for white space).
[[nodiscard]] TokenKind tokenKindOf(JsonTokenType type);

} // namespace quorvel
