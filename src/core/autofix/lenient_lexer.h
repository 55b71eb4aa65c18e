#pragma once
// A tolerant tokenizer for text that is meant to be JSON: it skips comments (//, /* */, and "# "
// to the end of the line) and every kind of white space, reads strings in any quote style ("",
// '', ``, “”, ‘’) even when they never close, and hands out anything else as bare runs (numbers,
// words, ellipses) for the repairing parser to judge. It never fails.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/autofix/repair_log.h"

namespace quorvel::autofix {

enum class LenientTokenKind : std::uint8_t {
    openBrace,
    closeBrace,
    openBracket,
    closeBracket,
    comma,
    colon,
    plus,       // "+" standing alone, as in "a" + "b"
    openParen,  // "(" opening a tuple, as in (1, 2)
    closeParen, // ")" closing a tuple or the call in ObjectId("...")
    string,     // quoted text
    bare,       // a run of anything else: 12, -3.5e2, true, None, active, ...
    end,
};

// A token is a span of the tokenized text; the text must outlive the tokens.
struct LenientToken {
    LenientTokenKind kind = LenientTokenKind::end;
    std::size_t begin = 0;
    std::size_t end = 0;
    // For strings: the bytes of the opening and closing quotes (closing 0 when unclosed).
    std::uint8_t openQuoteLength = 0;
    std::uint8_t closeQuoteLength = 0;
    // A line break separates this token from the one before it.
    bool afterLineBreak = false;

    [[nodiscard]] bool startsValue() const
    {
        return kind == LenientTokenKind::openBrace || kind == LenientTokenKind::openBracket ||
               kind == LenientTokenKind::openParen || kind == LenientTokenKind::string ||
               kind == LenientTokenKind::bare;
    }
};

class LenientLexer {
public:
    // With `notes`, what the lexer repairs (comments, quote styles, unclosed strings) is noted.
    explicit LenientLexer(std::string_view text, std::vector<AutoFixRepair> *notes = nullptr)
        : m_text(text), m_notes(notes)
    {}

    [[nodiscard]] bool noting() const
    {
        return m_notes != nullptr;
    }

    void note(std::size_t offset, std::string_view what)
    {
        if (m_notes)
            m_notes->push_back({offset, std::string(what)});
    }

    // A string was read in a way that may not be what was meant.
    [[nodiscard]] bool doubtful() const
    {
        return m_doubtful;
    }

    // Whether the character before `pos` is white space or one that a value follows.
    [[nodiscard]] bool startsAfterSeparator(std::size_t pos) const;

    // Where a string ends was a guess: one lacked its closing quote, or held quotes that
    // should have been escaped.
    [[nodiscard]] bool guessedStringEnd() const
    {
        return m_guessedStringEnd;
    }

    // A comment ran to the end of the text.
    [[nodiscard]] bool commentRanToEnd() const
    {
        return m_commentRanToEnd;
    }

    // The token `ahead` positions after the current one (0 is the next to be taken); `ahead`
    // is at most 3.
    [[nodiscard]] const LenientToken &peek(std::size_t ahead = 0);
    LenientToken next();

    [[nodiscard]] std::string_view text() const
    {
        return m_text;
    }
    [[nodiscard]] std::string_view spelling(const LenientToken &token) const
    {
        return m_text.substr(token.begin, token.end - token.begin);
    }

private:
    LenientToken scan();
    bool skipSeparators(); // returns whether a line break was passed
    void scanString(LenientToken &token, std::size_t openLength, std::string_view closeA, std::string_view closeB);
    // Whether a quote that ends at `after` and does not close for sure stands inside the string.
    // With `afterCloser`, the quote came right before a closer that stands inside the string,
    // and the text must go on to a quote that closes for sure.
    [[nodiscard]] bool isInnerQuote(std::size_t after, std::string_view close, bool afterCloser = false) const;
    void scanBare(LenientToken &token);
    // Whether the "(" at m_pos opens a tuple rather than starting a word such as (555).
    [[nodiscard]] bool opensTuple() const;
    void noteCommentToEnd(std::size_t begin);
    // Whether the colon at `colon` belongs to the bare run that started at m_pos.
    [[nodiscard]] bool continuesBare(std::size_t colon) const;

    std::string_view m_text;
    std::vector<AutoFixRepair> *m_notes;
    bool m_commentRanToEnd = false;
    bool m_doubtful = false;
    bool m_guessedStringEnd = false;
    bool m_stringRanToEnd = false;
    std::size_t m_depth = 0;  // brackets and braces open so far, as far as the lexer can tell
    std::size_t m_parens = 0; // tuples and calls open so far: only these make ")" a token
    std::size_t m_pos = 0;
    // Tokens scanned ahead, a ring: the parser looks at most two tokens ahead.
    std::array<LenientToken, 4> m_ahead{};
    std::size_t m_aheadFirst = 0;
    std::size_t m_aheadCount = 0;
};

// Appends the contents of a string token as the inside of a JSON string literal (no quotes):
// valid JSON escapes are kept, \' \` \xHH \v \0 and line continuations are translated, a
// backslash that escapes nothing stands for itself, and control characters and bare double
// quotes are escaped. With `noteTo` (a lexer over the same text), each change is noted there.
void appendStringContents(std::string &out, std::string_view text, const LenientToken &token,
                          LenientLexer *noteTo = nullptr);

} // namespace quorvel::autofix
