/*
 * Checks how the raw bytes of a document become UTF-8 text, and what is said when they cannot.
 * Bytes with a byte order mark, an XML declaration or an encoding named by the caller go through
 * decodeDocument and are compared with the expected text. Faulty input goes through faultOf, which
 * turns the thrown FormatError into its message. The last test takes the encodings offered by
 * likelyLegacyEncodings and feeds each one back to decodeText.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/format_error.h"
#include "core/text/text_decoding.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

// The fixed text for the case without an exception makes a missing error show up as an ordinary
// mismatch.
std::string faultOf(std::string_view bytes, bool isXml = false, std::optional<std::string_view> encoding = {})
{
    try {
        (void)decodeDocument(bytes, isXml, encoding);
    } catch (const FormatError &error) {
        return error.message();
    }
    return "(no error)";
}

TEST(TextDecoding, ReadsMarkedDeclaredAndNamedEncodings)
{
    // Literals with zero bytes need the s suffix, or the string would end at the first zero. FF FE
    // 00 00 also begins with the UTF-16LE mark, so the result "k" shows that the longer UTF-32LE
    // mark was recognised. The pair D83D DE00 combines to U+1F600.
    const struct {
        std::string bytes;
        bool isXml;
        std::optional<std::string_view> encoding;
        const char *text; // nullptr: the bytes are kept as they are
    } cases[] = {
        {"a: \xc3\xa9", false, {}, nullptr},
        {"\xEF\xBB\xBF{}", false, {}, nullptr},
        {"\xFF\xFE"
         "a\0:\0 \0\xE9\0"s,
         false,
         {},
         "a: \xc3\xa9"},
        {"\xFE\xFF\0a\0=\xD8\x3D\xDE\x00"s, false, {}, "a=\xf0\x9f\x98\x80"},
        {"\xFF\xFE\0\0k\0\0\0"s, false, {}, "k"},
        {"\0\0\xFE\xFF\0\0\0k"s, false, {}, "k"},
        // XML names its encoding in its declaration.
        {"<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>",
         true,
         {},
         "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xc3\xa9</r>"},
        {"<?xml version=\"1.0\" encoding = \"windows-1252\"?><r>\x80</r>",
         true,
         {},
         "<?xml version=\"1.0\" encoding = \"windows-1252\"?><r>\xe2\x82\xac</r>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><r>\xB1</r>",
         true,
         {},
         "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><r>\xc4\x85</r>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", true, {}, nullptr},
        // An encoding the user names wins.
        {"k=caf\xE9", false, "WINDOWS-1252", "k=caf\xc3\xa9"},
        {"k=\x80", false, "ISO-8859-1", "k=\xc2\x80"},
        {"a\0b\0"s, false, "UTF-16LE", "ab"},
    };
    for (const auto &[bytes, isXml, encoding, text] : cases) {
        const auto decoded = decodeDocument(bytes, isXml, encoding);
        if (text) {
            ASSERT_TRUE(decoded) << bytes;
            EXPECT_EQ(*decoded, text) << bytes;
        } else {
            EXPECT_FALSE(decoded) << bytes;
        }
    }
}

TEST(TextDecoding, TellsWhereTheFirstBadByteIs)
{
    EXPECT_EQ(faultOf("a: 1\nb: caf\xE9\n"), "The text is not valid UTF-8 at line 2, column 7 (byte 0xE9)");
    // Columns count characters, not bytes: two characters of two bytes each come first, so the bad
    // byte is at column 3.
    EXPECT_EQ(faultOf("\xc3\xa9\xc3\xa9\xff"), "The text is not valid UTF-8 at line 1, column 3 (byte 0xFF)");
    // XML without a declared encoding is UTF-8 like everything else.
    EXPECT_EQ(faultOf("<r>\xE9</r>", true), "The text is not valid UTF-8 at line 1, column 4 (byte 0xE9)");
    EXPECT_EQ(faultOf("x", false, "NO-SUCH-ENCODING"), "Unknown encoding \"NO-SUCH-ENCODING\"");
    EXPECT_EQ(faultOf("a\xff", false, "UTF-8"), "The text is not valid UTF-8 at line 1, column 2 (byte 0xFF)");
    // The bytes 00 D8 are a high surrogate with nothing after it. The offset counts from zero and
    // includes the mark.
    EXPECT_EQ(faultOf("\xFF\xFE\x00\xD8"s), "The text is not valid UTF-16LE at byte 2");
}

// What the import offers for unmarked text that is not UTF-8: the likelier encoding first, and
// each offered one reads the bytes.
TEST(TextDecoding, OffersLikelyLegacyEncodings)
{
    using Offer = std::vector<std::string_view>;
    const struct {
        std::string bytes;
        Offer offer;
    } cases[] = {
        {"name: caf\xE9", {"WINDOWS-1252", "UTF-16LE"}},
        {"caf\xE9\x80", {"WINDOWS-1252"}},     // an odd length is not UTF-16
        {"a\x81", {"ISO-8859-1", "UTF-16LE"}}, // 0x81 is undefined in Windows-1252
        {"k\0:\0 \0\xE9\0"s, {"UTF-16LE", "WINDOWS-1252"}},
        {"\0k\0:\0 \0\xE9"s, {"UTF-16BE", "WINDOWS-1252"}},
    };
    for (const auto &[bytes, offer] : cases) {
        // The order is compared too, as the first offer is the likelier one.
        EXPECT_EQ(likelyLegacyEncodings(bytes), offer) << bytes;
        for (const std::string_view encoding : offer)
            EXPECT_NO_THROW((void)decodeText(bytes, encoding)) << bytes << " in " << encoding;
    }
    EXPECT_EQ(decodeText("k\0:\0 \0\xE9\0"s, "UTF-16LE"), "k: \u00e9");
}

} // namespace
} // namespace quorvel
