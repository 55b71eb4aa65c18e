/*
 * Makes text harmless to show on a terminal by spelling out control characters and malformed UTF-8
 * as visible escapes. Each step of the loop takes one ASCII byte, one well-formed sequence or one
 * stray byte. Backslashes already in the text stay as they are, so the escaping cannot be undone.
 */
#include "cli/terminal_text.h"

#include <unistd.h>

namespace quorvel::cli {

namespace {

// Writes the lowest `digits` hex digits, highest first: 0x1b with two digits gives 1 (shift 4),
// then b (shift 0).
void appendHex(std::string &out, std::string_view prefix, unsigned value, int digits)
{
    static constexpr std::string_view kDigits = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kDigits[value >> shift & 0xF];
}

// Length of the UTF-8 sequence starting at `at`, or 0 when it is not a well-formed one.
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // Rejects a sequence cut off by the end of the text, which also keeps the reads below in
    // bounds.
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char second = byte(at + 1);
    // For example, E0 80 80 would be an overlong U+0000, ED A0 80 is U+D800 and F4 90 80 80 is
    // U+110000.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

} // namespace

bool standardOutputIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

std::string escapedForTerminal(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
                appendHex(out, "\\u00", c, 2);
            else
                out += static_cast<char>(c);
            ++at;
            continue;
        }
        const std::size_t length = sequenceLength(text, at);
        // Only one byte is consumed, so reading resumes at the next possible start: E2 82 41
        // becomes \xe2\x82A.
        if (length == 0) {
            appendHex(out, "\\x", c, 2);
            ++at;
            continue;
        }
        // U+0080..U+009F, the C1 controls (CSI among them), are C2 80..C2 9F.
        const auto second = static_cast<unsigned char>(text[at + 1]);
        if (c == 0xC2 && second < 0xA0)
            appendHex(out, "\\u00", second, 2);
        else
            out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

std::string forStandardOutput(std::string_view text)
{
    return standardOutputIsTerminal() ? escapedForTerminal(text) : std::string(text);
}

} // namespace quorvel::cli
