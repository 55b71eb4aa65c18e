/*
 * Converts between bytes and base64 text by shifting them through a small bit buffer, eight bits
 * on one side and six on the other. Encoding writes the URL-safe alphabet without padding;
 * decoding takes either alphabet and refuses a malformed text as a whole.
 */
#include "core/jwt/jwt_base64.h"

#include <cstdint>

namespace quorvel {

namespace {

int digitOf(char c, Base64Alphabet alphabet)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    const bool url = alphabet == Base64Alphabet::url;
    if (c == (url ? '-' : '+'))
        return 62;
    if (c == (url ? '_' : '/'))
        return 63;
    return -1;
}

} // namespace

std::string encodeBase64Url(std::string_view bytes)
{
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::uint32_t group = 0;
    int bits = 0;
    // The byte "M" (77) gives the digit 19, "T", and leaves the two bits 01; the step after the
    // loop fills them up with zeros to 16, "Q", so the result is "TQ".
    for (const char c : bytes) {
        group = group << 8 | static_cast<std::uint8_t>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[group >> bits & 0x3F];
        }
    }
    if (bits > 0)
        out += kAlphabet[group << (6 - bits) & 0x3F];
    return out;
}

std::optional<std::string> decodeBase64(std::string_view text, Base64Alphabet alphabet)
{
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == '=')
        --end;
    const std::size_t padding = text.size() - end;
    // A single digit past the last group of four carries six bits, too few for a byte. "TQ==" and
    // "TQ" pass, "TQ=" does not. An empty text passes and gives no bytes.
    if (padding > 2 || (padding > 0 && text.size() % 4 != 0) || end % 4 == 1)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(end / 4 * 3 + 2);
    std::uint32_t group = 0;
    int bits = 0;
    for (std::size_t at = 0; at < end; ++at) {
        const int digit = digitOf(text[at], alphabet);
        if (digit < 0)
            return std::nullopt;
        group = group << 6 | static_cast<std::uint32_t>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>(group >> bits & 0xFF);
        }
    }
    // Bits left over past the last byte must be zero, so that each text has one meaning.
    if ((group & ((1u << bits) - 1)) != 0)
        return std::nullopt;
    return bytes;
}

} // namespace quorvel
