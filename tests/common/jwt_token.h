/*
 * Encodes the header and payload text separately and joins them with dots to a signature, without
 * parsing the JSON or signing anything.
 */
#pragma once
// Builds compact tokens for tests: base64url without padding, as issuers write them.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::testing {

inline std::string base64Url(std::string_view bytes)
{
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        // The casts keep bytes from 0x80 up from sign-extending into the higher bits where char is
        // signed.
        const std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16 |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
                                    static_cast<std::uint8_t>(bytes[at + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            out += kAlphabet[group >> shift & 0x3F];
    }
    const std::size_t rest = bytes.size() - at;
    if (rest > 0) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16;
        if (rest == 2)
            group |= static_cast<std::uint8_t>(bytes[at + 1]) << 8;
        // One leftover byte gives two characters and two give three, with the unused low bits
        // zero: "M" becomes "TQ".
        for (std::size_t i = 0; i <= rest; ++i)
            out += kAlphabet[group >> (18 - 6 * i) & 0x3F];
    }
    return out;
}

// The signature is appended unencoded, so pass it already in base64url.
inline std::string makeToken(std::string_view headerJson, std::string_view payloadJson,
                             std::string_view signature = "c2lnbmF0dXJl")
{
    return base64Url(headerJson) + "." + base64Url(payloadJson) + "." + std::string(signature);
}

} // namespace quorvel::testing
