/*
 * Brings a document's bytes to UTF-8. decodeDocument picks the encoding in a fixed order: the
 * caller's choice, a byte order mark other than UTF-8's, an XML declaration naming something other
 * than UTF-8, then plain UTF-8. The first three hand over to decodeText, which runs iconv unless
 * the name is UTF-8; the last only checks the bytes and returns none, so valid text is not copied.
 * likelyLegacyEncodings stands apart from this path and ranks guesses by looking at byte values,
 * without decoding.
 */
#include "core/text/text_decoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "core/format_error.h"
#include "core/text/text_position.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

// Ignores ASCII case, hyphens and underscores, so "utf-8", "UTF_8" and "Utf8" all match.
bool isUtf8Name(std::string_view name)
{
    std::string upper;
    for (const char c : name) {
        if (c != '-' && c != '_')
            upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return upper == "UTF8";
}

// Owns one iconv handle for its lifetime; copying is deleted because two owners would close the
// same handle.
class Converter {
public:
    explicit Converter(const std::string &from) : m_handle(iconv_open("UTF-8", from.c_str())) {}
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    ~Converter()
    {
        if (valid())
            iconv_close(m_handle);
    }
    [[nodiscard]] bool valid() const
    {
        // iconv_open reports failure as -1 cast to the handle type, not as null.
        return m_handle != reinterpret_cast<iconv_t>(-1);
    }
    [[nodiscard]] iconv_t handle() const
    {
        return m_handle;
    }

private:
    iconv_t m_handle;
};

} // namespace

std::optional<std::string_view> byteOrderMarkEncoding(std::string_view bytes)
{
    // UTF-32LE first: its mark begins with UTF-16LE's.
    if (startsWith(bytes, std::string_view("\xFF\xFE\x00\x00", 4)))
        return "UTF-32LE";
    // The length is given because the literal starts with zero bytes, where a plain C string would
    // end.
    if (startsWith(bytes, std::string_view("\x00\x00\xFE\xFF", 4)))
        return "UTF-32BE";
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        return "UTF-8";
    // Reached only when the UTF-32LE test has failed: FF FE 41 00 is UTF-16LE.
    if (startsWith(bytes, "\xFF\xFE"))
        return "UTF-16LE";
    if (startsWith(bytes, "\xFE\xFF"))
        return "UTF-16BE";
    return std::nullopt;
}

std::optional<std::string> xmlDeclaredEncoding(std::string_view bytes)
{
    if (!startsWith(bytes, "<?xml"))
        return std::nullopt;
    // Cut at "?>" so that the word "encoding" in the document's body is not found.
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos)
        return std::nullopt;
    std::size_t at = name + 8;
    while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '='))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return std::nullopt;
    // The closing quote must be the same character as the opening one.
    const std::size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(declaration.substr(at + 1, end - at - 1));
}

namespace {

// The converter to use for an encoding's name. Shift_JIS as browsers and python decode it:
// 0x5C and 0x7E are "\\" and "~" (iconv's own Shift_JIS makes them the yen sign and the
// overline), which Windows' code page 932 gives.
std::string iconvName(const std::string &name)
{
    std::string upper;
    for (const char c : name)
        upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == "SHIFT_JIS" || upper == "SHIFT-JIS" || upper == "SJIS" || upper == "CSSHIFTJIS" ||
        upper == "MS_KANJI" || upper == "X-SJIS")
        return "CP932";
    return name;
}

} // namespace

std::string decodeText(std::string_view bytes, std::string_view encoding)
{
    const std::string name(encoding);
    if (isUtf8Name(name)) {
        if (startsWith(bytes, "\xEF\xBB\xBF"))
            bytes.remove_prefix(3);
        if (auto fault = utf8Fault(bytes))
            throw FormatError(*fault);
        return std::string(bytes);
    }
    // Only the converter gets the mapped name; error messages keep the one the caller gave.
    const Converter converter(iconvName(name));
    if (!converter.valid())
        throw FormatError("Unknown encoding \"" + name + "\"");
    std::string out;
    // A first guess, doubled when iconv runs out of room: 100 bytes start with 216, then 432.
    out.resize(bytes.size() * 2 + 16);
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    while (inLeft > 0) {
        // Taken afresh on each round, since the resize below may move the buffer.
        char *outAt = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t result = iconv(converter.handle(), &in, &inLeft, &outAt, &outLeft);
        // iconv lowers outLeft by what it wrote, even when it stops early, so a retry continues
        // after the converted part.
        used = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // iconv leaves `in` at the start of the sequence it could not convert.
        const auto offset = static_cast<std::size_t>(in - bytes.data());
        throw FormatError("The text is not valid " + name + " at byte " + std::to_string(offset));
    }
    out.resize(used);
    // UTF-16 and UTF-32 with their byte order named keep the mark as a character.
    if (startsWith(out, "\xEF\xBB\xBF"))
        out.erase(0, 3);
    return out;
}

std::optional<std::string> utf8Fault(std::string_view bytes)
{
    const auto bad = firstInvalidUtf8(bytes);
    if (!bad)
        return std::nullopt;
    // Everything before the bad byte is valid, so its offset lies at a character boundary, as
    // textPositionOfByte requires.
    const TextPosition position = textPositionOfByte(bytes, *bad, ColumnUnit::codePoint);
    char byte[8];
    // Through unsigned char first: a negative char would otherwise widen to 0xFFFFFFE9 instead of
    // 0xE9.
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(bytes[*bad])));
    return "The text is not valid UTF-8 at line " + std::to_string(position.line) + ", column " +
           std::to_string(position.column) + " (byte " + byte + ")";
}

std::optional<std::string> decodeDocument(std::string_view bytes, bool isXml, std::optional<std::string_view> encoding)
{
    if (encoding)
        return decodeText(bytes, *encoding);
    // A UTF-8 mark does not settle the matter here; such bytes go on to the checks below.
    if (const auto marked = byteOrderMarkEncoding(bytes); marked && *marked != "UTF-8")
        return decodeText(bytes, *marked);
    if (isXml) {
        if (const auto declared = xmlDeclaredEncoding(bytes); declared && !isUtf8Name(*declared))
            return decodeText(bytes, *declared);
    }
    if (auto fault = utf8Fault(bytes))
        throw FormatError(*fault);
    return std::nullopt;
}

std::vector<std::string_view> likelyLegacyEncodings(std::string_view bytes)
{
    // A sample is enough to tell the byte order; every byte decides the single-byte choice.
    const std::string_view sample = bytes.substr(0, 64 * 1024);
    std::size_t zerosAtEven = 0;
    std::size_t zerosAtOdd = 0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        if (sample[i] == '\0')
            ++(i % 2 == 0 ? zerosAtEven : zerosAtOdd);
    }
    const bool undefinedIn1252 = bytes.find_first_of(std::string_view("\x81\x8D\x8F\x90\x9D", 5)) != bytes.npos;
    const std::string_view singleByte = undefinedIn1252 ? "ISO-8859-1" : "WINDOWS-1252";
    if (bytes.size() % 2 != 0)
        return {singleByte};
    // Zero high bytes sit at odd offsets in little-endian text, at even ones in big-endian.
    const std::string_view utf16 = zerosAtEven > zerosAtOdd ? "UTF-16BE" : "UTF-16LE";
    // One zero in eight bytes puts UTF-16 first: 8 zeros in a 64-byte sample are enough.
    if ((zerosAtEven + zerosAtOdd) * 8 >= sample.size())
        return {utf16, singleByte};
    return {singleByte, utf16};
}

} // namespace quorvel
