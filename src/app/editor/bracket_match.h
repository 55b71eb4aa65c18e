#pragma once
// Bracket matching for the editor: the bracket beside the caret and its partner.

#include <QString>
#include <optional>

struct BracketPair {
    qsizetype bracket; // offset of the bracket beside the caret
    qsizetype partner; // offset of the bracket that opens or closes it
    friend bool operator==(const BracketPair &, const BracketPair &) = default;
};

// The bracket ({ } [ ] ( )) right after the caret, else the one right before it, and its
// partner: the nearest one of the same kind at the same depth. Brackets inside strings count
// like any other. None without a bracket beside the caret, or when the partner is missing or
// further than `scanLimit` characters away (a bound on the work per caret move).
[[nodiscard]] std::optional<BracketPair> matchingBracket(const QString &text, qsizetype caret,
                                                         qsizetype scanLimit = qsizetype(1) << 20);
