/*
 * Finds the first place where a text breaks the YAML character rules. checkYamlText validates the
 * encoding first, then asks forbiddenAt at each byte offset and has codePointName spell out the
 * first hit for the message. The order matters: forbiddenAt reads up to two bytes ahead without a
 * bounds check.
 */
#include "core/formats/yaml_text_check.h"

#include <cstdio>

#include "core/text/text_utils.h"

namespace quorvel::formats {

namespace {

// Length of the forbidden character starting at byte `i`, or 0. The text is valid UTF-8, so
// the bytes that follow a lead byte are there.
std::size_t forbiddenAt(std::string_view text, std::size_t i)
{
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char c = byte(i);
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r' ? 0 : 1;
    if (c == 0x7F)
        return 1;
    // C2 80 to C2 9F encode U+0080 to U+009F; C2 85 is let through as U+0085.
    if (c == 0xC2)
        return byte(i + 1) <= 0x9F && byte(i + 1) != 0x85 ? 2 : 0;
    if (c == 0xEF)
        return byte(i + 1) == 0xBF && byte(i + 2) >= 0xBE ? 3 : 0;
    return 0;
}

std::string codePointName(std::string_view character)
{
    // A single byte is its own code point; longer forms drop their marker bits, so EF BF BE gives
    // U+FFFE.
    char32_t codePoint = static_cast<unsigned char>(character[0]);
    if (character.size() == 2)
        codePoint = ((codePoint & 0x1F) << 6) | (static_cast<unsigned char>(character[1]) & 0x3F);
    else if (character.size() == 3)
        codePoint = ((codePoint & 0x0F) << 12) | ((static_cast<unsigned char>(character[1]) & 0x3F) << 6) |
                    (static_cast<unsigned char>(character[2]) & 0x3F);
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

} // namespace

std::optional<YamlTextFault> checkYamlText(std::string_view text)
{
    if (const auto bad = firstInvalidUtf8(text))
        return YamlTextFault{"the text is not valid UTF-8", *bad};
    // Stepping by bytes is enough: continuation bytes (80 to BF) match no case in forbiddenAt.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t length = forbiddenAt(text, i))
            return YamlTextFault{"character " + codePointName(text.substr(i, length)) + " is not allowed", i};
    }
    return std::nullopt;
}

} // namespace quorvel::formats
