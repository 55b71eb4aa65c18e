#include "core/text/text_utils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include <utf8proc.h>

#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace quorvel {

namespace {

const unsigned char *bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::string_view trimmed(std::string_view text)
{
    const unsigned char *begin = bytes(text);
    const unsigned char *end = begin + text.size();
    char32_t c = 0;
    while (begin < end) {
        const std::size_t length = utf8::decode(begin, end, c);
        if (length == 0 || !isWhiteSpace(c))
            break;
        begin += length;
    }
    while (end > begin) {
        // Step back to the start of the last character (at most three continuation bytes).
        const unsigned char *start = end - 1;
        while (start > begin && end - start < 4 && isContinuation(*start))
            --start;
        const std::size_t length = utf8::decode(start, end, c);
        if (length == 0 || start + length != end || !isWhiteSpace(c))
            break;
        end = start;
    }
    return {reinterpret_cast<const char *>(begin), static_cast<std::size_t>(end - begin)};
}

std::optional<std::size_t> firstInvalidUtf8(std::string_view text)
{
    const unsigned char *const begin = bytes(text);
    const unsigned char *const end = begin + text.size();
    const unsigned char *p = begin;
    char32_t c = 0;
    while (p < end) {
        while (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            if (word & utf8::kHighBits)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const std::size_t length = utf8::decode(p, end, c);
        if (length == 0)
            return static_cast<std::size_t>(p - begin);
        p += length;
    }
    return std::nullopt;
}

std::size_t utf16Length(std::string_view text)
{
    // Every byte that starts a character counts one; a four-byte lead counts one more.
    std::size_t units = 0;
    for (const unsigned char byte : text)
        units += static_cast<std::size_t>(!isContinuation(byte)) + static_cast<std::size_t>(byte >= 0xF0);
    return units;
}

std::size_t codePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (const unsigned char byte : text)
        count += static_cast<std::size_t>(!isContinuation(byte));
    return count;
}

std::size_t utf16OffsetOfByte(std::string_view text, std::size_t byteOffset)
{
    return utf16Length(text.substr(0, byteOffset));
}

std::size_t byteOffsetOfUtf16(std::string_view text, std::size_t utf16Offset)
{
    const unsigned char *const begin = bytes(text);
    const unsigned char *const end = begin + text.size();
    const unsigned char *p = begin;
    std::size_t units = 0;
    while (p < end) {
        std::size_t length = 1;
        std::size_t width = 1;
        if (*p >= 0x80) {
            char32_t c = 0;
            length = utf8::decode(p, end, c);
            if (length == 0)
                length = 1; // a stray byte counts as one unit of its own
            width = length == 4 ? 2 : 1;
        }
        if (units + width > utf16Offset)
            break;
        units += width;
        p += length;
    }
    return static_cast<std::size_t>(p - begin);
}

std::string_view utf16Prefix(std::string_view text, std::size_t units)
{
    return text.substr(0, byteOffsetOfUtf16(text, units));
}

std::size_t displayWidth(std::string_view text)
{
    std::size_t width = 0;
    const unsigned char *p = bytes(text);
    const unsigned char *const end = p + text.size();
    while (p < end) {
        char32_t c = 0;
        const std::size_t length = utf8::decode(p, end, c);
        if (length == 0) {
            ++width; // a stray byte shows as one replacement character
            ++p;
            continue;
        }
        p += length;
        width += static_cast<std::size_t>(std::max(0, utf8proc_charwidth(static_cast<utf8proc_int32_t>(c))));
    }
    return width;
}

namespace {

// Appends `text` lower-cased: ASCII at once, every other code point through `appendLowered`
// (U+0130 as "i" and a combining dot above: its one unconditional mapping to two characters);
// bytes that are not UTF-8 are kept as they are.
template <class AppendLowered>
void appendLowerCased(std::string &out, std::string_view text, AppendLowered appendLowered)
{
    out.reserve(out.size() + text.size());
    const unsigned char *p = bytes(text);
    const unsigned char *const end = p + text.size();
    while (p < end) {
        if (*p < 0x80) {
            out += toAsciiLower(static_cast<char>(*p));
            ++p;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = utf8::decode(p, end, c);
        if (length == 0) {
            out += static_cast<char>(*p++);
            continue;
        }
        p += length;
        if (c == 0x130) {
            out += 'i';
            appendLowered(out, char32_t{0x307});
            continue;
        }
        appendLowered(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
    }
}

// Hangul jamo, which compose with their neighbours into syllables.
bool isConjoiningJamo(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
}

// `text` decomposed, its marks dropped, composed again.
std::string withoutMarks(std::string_view text)
{
    utf8proc_uint8_t *folded = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t *>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                     &folded, static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE | UTF8PROC_STRIPMARK));
    if (length < 0)
        return std::string(text);
    std::string result(reinterpret_cast<const char *>(folded), static_cast<std::size_t>(length));
    std::free(folded);
    return result;
}

// Appends one lower-cased code point without its marks. The search folds every entry's texts,
// so the forms are kept once worked out (up to a bound, as a text may hold any code point).
void appendWithoutMarks(std::string &out, char32_t c)
{
    constexpr std::size_t kKeptForms = 4096;
    thread_local std::unordered_map<char32_t, std::string> forms;
    if (const auto kept = forms.find(c); kept != forms.end()) {
        out += kept->second;
        return;
    }
    std::string one;
    utf8::append(one, c);
    std::string form = withoutMarks(one);
    out += form;
    if (forms.size() < kKeptForms)
        forms.emplace(c, std::move(form));
}

} // namespace

std::string toLowerUnicode(std::string_view text)
{
    std::string out;
    appendLowerCased(out, text, [](std::string &to, char32_t c) { utf8::append(to, c); });
    return out;
}

std::string foldForSearch(std::string_view text)
{
    // A code point's marks are its own (a mark that stands alone folds to nothing), so each is
    // folded by itself; only jamo compose across code points, and a text with them is folded whole.
    bool jamo = false;
    std::string out;
    appendLowerCased(out, text, [&jamo](std::string &to, char32_t c) {
        jamo = jamo || isConjoiningJamo(c);
        appendWithoutMarks(to, c);
    });
    return jamo ? withoutMarks(toLowerUnicode(text)) : out;
}

} // namespace quorvel
