#pragma once
// The style of each token kind, for every coloured text: JSON and the other formats alike, in
// the read-only views and in the editor.

#include <QTextCharFormat>
#include <array>

#include "core/highlight/token_kind.h"

using TokenFormats = std::array<QTextCharFormat, quorvel::kTokenKindCount>;

// Colour, weight and slant of a token kind over the base style.
[[nodiscard]] QTextCharFormat tokenFormat(quorvel::TokenKind kind);
// All of them, indexed by kind, in the current scheme's colours.
[[nodiscard]] const TokenFormats &tokenFormats();
