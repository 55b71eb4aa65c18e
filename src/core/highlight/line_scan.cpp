#include "core/highlight/line_scan.h"

namespace quorvel::highlight_detail {

namespace {

bool isDigitOf(char16_t c, int base)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0' < base;
    if (base == 16)
        return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    return false;
}

// Digits of `base` with single underscores between them; true when at least one digit was read.
bool readDigits(std::u16string_view word, std::size_t &pos, int base)
{
    const std::size_t start = pos;
    while (pos < word.size() &&
           (isDigitOf(word[pos], base) ||
            (word[pos] == u'_' && pos > start && pos + 1 < word.size() && isDigitOf(word[pos + 1], base))))
        ++pos;
    return pos > start;
}

bool isSpecialFloat(std::u16string_view word)
{
    if (!word.empty() && word.front() == u'.')
        word.remove_prefix(1);
    for (const std::u16string_view special : {u"inf", u"Inf", u"INF", u"nan", u"NaN", u"NAN"})
        if (word == special)
            return true;
    return false;
}

} // namespace

std::size_t quotedEnd(std::u16string_view line, std::size_t pos, char16_t quote, bool escapes)
{
    for (; pos < line.size(); ++pos) {
        if (escapes && line[pos] == u'\\')
            ++pos;
        else if (line[pos] == quote)
            return pos + 1;
    }
    return std::u16string_view::npos;
}

bool isNumberWord(std::u16string_view word)
{
    if (!word.empty() && (word.front() == u'+' || word.front() == u'-'))
        word.remove_prefix(1);
    if (word.empty())
        return false;
    if (isSpecialFloat(word))
        return true;
    std::size_t pos = 0;
    if (word.size() > 2 && word[0] == u'0') {
        const int base = word[1] == u'x' ? 16 : word[1] == u'o' ? 8 : word[1] == u'b' ? 2 : 0;
        if (base != 0) {
            pos = 2;
            return readDigits(word, pos, base) && pos == word.size();
        }
    }
    const bool whole = readDigits(word, pos, 10);
    bool fraction = false;
    if (pos < word.size() && word[pos] == u'.') {
        ++pos;
        fraction = readDigits(word, pos, 10);
    }
    if (!whole && !fraction)
        return false;
    if (pos < word.size() && (word[pos] == u'e' || word[pos] == u'E')) {
        ++pos;
        if (pos < word.size() && (word[pos] == u'+' || word[pos] == u'-'))
            ++pos;
        if (!readDigits(word, pos, 10))
            return false;
    }
    return pos == word.size();
}

} // namespace quorvel::highlight_detail
