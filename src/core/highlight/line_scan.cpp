/*
 * Recognises quoted strings and number words for the line highlighters by walking a position
 * forward over code units. The number test strips a sign, tries the special words, then a prefixed
 * integer, then a decimal, and accepts only if the whole word is used up.
 */
#include "core/highlight/line_scan.h"

namespace quorvel::highlight_detail {

namespace {

template <class Char>
bool isDigitOf(Char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0' < base;
    if (base == 16)
        return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return false;
}

// Digits of `base` with single underscores between them; true when at least one digit was read.
template <class Char>
bool readDigits(Line<Char> word, std::size_t &pos, int base)
{
    const std::size_t start = pos;
    // An underscore counts only after a first digit and before another: "1_000" is read whole,
    // while "1__0" and "1_" both stop at position 1.
    while (pos < word.size() &&
           (isDigitOf(word[pos], base) ||
            (word[pos] == '_' && pos > start && pos + 1 < word.size() && isDigitOf(word[pos + 1], base))))
        ++pos;
    return pos > start;
}

template <class Char>
bool isSpecialFloat(Line<Char> word)
{
    if (!word.empty() && word.front() == '.')
        word.remove_prefix(1);
    for (const std::string_view special : {"inf", "Inf", "INF", "nan", "NaN", "NAN"})
        if (is(word, special))
            return true;
    return false;
}

} // namespace

template <class Char>
std::size_t quotedEnd(Line<Char> line, std::size_t pos, char quote, bool escapes)
{
    for (; pos < line.size(); ++pos) {
        // Steps over the escaped unit as well. If the backslash is the last unit, `pos` passes the
        // end and the result is npos.
        if (escapes && line[pos] == '\\')
            ++pos;
        else if (line[pos] == quote)
            return pos + 1;
    }
    return npos;
}

template <class Char>
bool isNumberWord(Line<Char> word)
{
    if (!word.empty() && (word.front() == '+' || word.front() == '-'))
        word.remove_prefix(1);
    if (word.empty())
        return false;
    if (isSpecialFloat(word))
        return true;
    std::size_t pos = 0;
    // "0x" alone is too short for this branch; as a decimal it stops at the "x" and is rejected.
    if (word.size() > 2 && word[0] == '0') {
        const int base = word[1] == 'x' ? 16 : word[1] == 'o' ? 8 : word[1] == 'b' ? 2 : 0;
        if (base != 0) {
            pos = 2;
            return readDigits(word, pos, base) && pos == word.size();
        }
    }
    const bool whole = readDigits(word, pos, 10);
    bool fraction = false;
    if (pos < word.size() && word[pos] == '.') {
        ++pos;
        fraction = readDigits(word, pos, 10);
    }
    // "5." and ".5" pass, a lone "." does not.
    if (!whole && !fraction)
        return false;
    if (pos < word.size() && (word[pos] == 'e' || word[pos] == 'E')) {
        ++pos;
        if (pos < word.size() && (word[pos] == '+' || word[pos] == '-'))
            ++pos;
        if (!readDigits(word, pos, 10))
            return false;
    }
    // Leftovers reject the word: "1.2.3" stops at the second dot.
    return pos == word.size();
}

// The definitions are not in the header, so each `Char` in use must be instantiated here.
template std::size_t quotedEnd(Line<char>, std::size_t, char, bool);
template std::size_t quotedEnd(Line<char16_t>, std::size_t, char, bool);
template bool isNumberWord(Line<char>);
template bool isNumberWord(Line<char16_t>);

} // namespace quorvel::highlight_detail
