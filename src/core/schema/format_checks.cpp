/*
 * Decides whether a string fits a named format, with a hand-written scanner for each format except
 * regex, which goes to EcmaRegex. checkFormat picks the scanner by name, and isCheckedFormat tells
 * in advance which names it knows. The scanners build on one another: date-time splits into date
 * and time, IPv6 hands a dotted tail to IPv4, and email and URI use the address checks for
 * bracketed hosts. Host names may also have their encoded labels decoded from Punycode and tested
 * against the IDNA character rules. The scanners keep no state between calls.
 */
#include "core/schema/format_checks.h"

#include <cctype>
#include <string>
#include <utf8proc.h>
#include <vector>

#include "core/schema/ecma_regex.h"

namespace quorvel::schema {

namespace {

// Plain comparisons instead of the cctype functions: those depend on the locale and are undefined
// for negative char values, which UTF-8 bytes can be.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// `count` ASCII digits at `at`, as a number; -1 when they are not all digits.
int digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Accepts exactly YYYY-MM-DD, with the day checked against the length of that month.
bool isDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    // A field that is not all digits comes back as -1 and fails here too. The month must be in
    // range before it indexes kDays.
    if (year < 0 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Accepts hh:mm:ss, an optional fraction and a required offset, either Z or a signed hh:mm. The
// clock fields are read at fixed places, then pos walks over the rest.
bool isTime(std::string_view text)
{
    // Eight characters of clock time and at least one of offset, so text[8] below can be read.
    if (text.size() < 9 || text[2] != ':' || text[5] != ':')
        return false;
    const int hour = digitsAt(text, 0, 2);
    const int minute = digitsAt(text, 3, 2);
    const int second = digitsAt(text, 6, 2);
    // Second 60 passes for now; whether it is a real leap second depends on the offset, which is
    // read later.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
        return false;
    std::size_t pos = 8;
    if (text[pos] == '.') {
        ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        // A point must be followed by at least one digit.
        if (pos == start)
            return false;
    }
    if (pos >= text.size())
        return false;
    int offsetMinutes = 0;
    if (text[pos] == 'Z' || text[pos] == 'z') {
        if (pos + 1 != text.size())
            return false;
    } else if (text[pos] == '+' || text[pos] == '-') {
        // The sign and hh:mm take six characters, so this length check also rules out trailing
        // text and covers the reads that follow.
        if (text.size() != pos + 6 || text[pos + 3] != ':')
            return false;
        const int offHour = digitsAt(text, pos + 1, 2);
        const int offMinute = digitsAt(text, pos + 4, 2);
        if (offHour < 0 || offHour > 23 || offMinute < 0 || offMinute > 59)
            return false;
        offsetMinutes = (offHour * 60 + offMinute) * (text[pos] == '+' ? 1 : -1);
    } else {
        return false;
    }
    // Local time minus offset is UTC; adding 1440 before the second remainder handles results
    // below zero. 15:59:60-08:00 gives 959 + 480 = 1439, which is 23:59, and 01:29:60+01:30 gives
    // -1, which wraps to 1439.
    if (second == 60) {
        // A leap second falls at 23:59:60 in UTC.
        const int utc = ((hour * 60 + minute - offsetMinutes) % 1440 + 1440) % 1440;
        return utc == 23 * 60 + 59;
    }
    return true;
}

bool isDateTime(std::string_view text)
{
    // Position 10 holds the separator, so the text must be at least 11 long; an empty time part is
    // then refused by isTime.
    if (text.size() < 11 || (text[10] != 'T' && text[10] != 't'))
        return false;
    return isDate(text.substr(0, 10)) && isTime(text.substr(11));
}

// Reads four decimal parts separated by dots. Each pass takes one part and ends by accepting,
// refusing or stepping over a dot, so a trailing dot leads to an empty part and fails.
bool isIpv4(std::string_view text)
{
    int parts = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t start = pos;
        int value = 0;
        // Stopping after four digits keeps value small, while the fourth digit is enough to make
        // the length test fail.
        while (pos < text.size() && isDigit(text[pos]) && pos - start < 4)
            value = value * 10 + (text[pos++] - '0');
        const std::size_t length = pos - start;
        // A leading zero is refused, so "0" passes but "01" does not.
        if (length == 0 || length > 3 || value > 255 || (length > 1 && text[start] == '0'))
            return false;
        ++parts;
        if (pos == text.size())
            return parts == 4;
        if (text[pos] != '.' || parts == 4)
            return false;
        ++pos;
    }
}

bool isIpv6(std::string_view text)
{
    int groups = 0;
    bool compressed = false;
    std::size_t pos = 0;
    // A leading "::" is handled apart because the loop expects a group before every colon; a
    // single leading colon is never valid.
    if (text.starts_with("::")) {
        compressed = true;
        pos = 2;
        if (pos == text.size())
            return true;
    } else if (text.starts_with(":")) {
        return false;
    }
    while (pos < text.size()) {
        const std::size_t start = pos;
        while (pos < text.size() && isHex(text[pos]))
            ++pos;
        if (pos < text.size() && text[pos] == '.') {
            // A trailing IPv4 address stands for two groups.
            if (!isIpv4(text.substr(start)))
                return false;
            groups += 2;
            pos = text.size();
            break;
        }
        const std::size_t length = pos - start;
        if (length == 0 || length > 4)
            return false;
        ++groups;
        if (pos == text.size())
            break;
        if (text[pos] != ':')
            return false;
        ++pos;
        if (pos < text.size() && text[pos] == ':') {
            // A second "::" would leave it open how many zero groups each one stands for.
            if (compressed)
                return false;
            compressed = true;
            ++pos;
            if (pos == text.size())
                break;
        } else if (pos == text.size()) {
            // A single colon at the end has no group after it; only "::" may end an address.
            return false;
        }
    }
    // "::" must stand for at least one group, so at most seven may be written beside it; without
    // it there must be exactly eight.
    return compressed ? groups < 8 : groups == 8;
}

// RFC 3492: the code points of an encoded label's part after "xn--"; none when it is not valid.
std::optional<std::u32string> decodePunycode(std::string_view input)
{
    constexpr std::uint32_t base = 36, tmin = 1, tmax = 26, skew = 38, damp = 700;
    std::u32string output;
    // The last hyphen separates the ASCII characters, copied as they are, from the encoded
    // insertions; with no hyphen, everything is encoded.
    const auto delimiter = input.rfind('-');
    std::size_t pos = 0;
    if (delimiter != std::string_view::npos) {
        for (const char c : input.substr(0, delimiter))
            output += static_cast<char32_t>(static_cast<unsigned char>(c));
        pos = delimiter + 1;
    }
    // Recomputes the bias after each insertion, so that the digit thresholds follow the size of
    // recent deltas; the first delta is damped much more strongly.
    const auto adapt = [&](std::uint64_t delta, std::uint64_t points, bool first) {
        delta = first ? delta / damp : delta / 2;
        delta += delta / points;
        std::uint64_t k = 0;
        while (delta > ((base - tmin) * tmax) / 2) {
            delta /= base - tmin;
            k += base;
        }
        return k + (base - tmin + 1) * delta / (delta + skew);
    };
    // n is the code point to insert, i the place for it, and bias shapes the thresholds. For
    // "mnchen-3ya" the digits 29, 24 and 0 give i = 29 + 24 * 35 = 869. With seven places, n
    // becomes 128 + 869 / 7 = 252 and i becomes 869 % 7 = 1, so U+00FC goes in after the "m".
    std::uint64_t n = 128, i = 0, bias = 72;
    while (pos < input.size()) {
        const std::uint64_t oldi = i;
        std::uint64_t w = 1;
        for (std::uint64_t k = base;; k += base) {
            // Input that ends in the middle of a number is not valid.
            if (pos >= input.size())
                return std::nullopt;
            const char c = input[pos++];
            std::uint64_t digit = 0;
            if (c >= 'a' && c <= 'z')
                digit = static_cast<std::uint64_t>(c - 'a');
            else if (c >= 'A' && c <= 'Z')
                digit = static_cast<std::uint64_t>(c - 'A');
            else if (c >= '0' && c <= '9')
                digit = static_cast<std::uint64_t>(c - '0') + 26;
            else
                return std::nullopt;
            i += digit * w;
            // This limit also bounds w: a digit that continues the number is at least 1, so i is
            // never less than w when w grows, and neither can overflow 64 bits.
            if (i > 0x10FFFF * 64)
                return std::nullopt;
            const std::uint64_t t = k <= bias ? tmin : (k >= bias + tmax ? tmax : k - bias);
            // A digit below the threshold ends the number.
            if (digit < t)
                break;
            w *= base - t;
        }
        bias = adapt(i - oldi, output.size() + 1, oldi == 0);
        // i counts through every place of the string for each code point: whole rounds raise n,
        // and the remainder is the place.
        n += i / (output.size() + 1);
        i %= output.size() + 1;
        // Values past the end of Unicode and surrogates are not characters.
        if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
            return std::nullopt;
        output.insert(output.begin() + static_cast<std::ptrdiff_t>(i), static_cast<char32_t>(n));
        // The next delta counts from just after the inserted character.
        ++i;
    }
    return output;
}

bool inRange(char32_t c, char32_t from, char32_t to)
{
    return c >= from && c <= to;
}

// Whether the letter next to place `at` in direction `step` (past transparent marks) joins
// across a zero width non-joiner: an Arabic-script letter, as RFC 5892's joining rule asks for
// the scripts that join.
bool joiningLetter(const std::u32string &label, std::size_t at, int step)
{
    // The index is signed so that a walk to the left can pass zero and end the loop. Running out
    // of label means there is no joining letter.
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(at) + step;
         i >= 0 && i < static_cast<std::ptrdiff_t>(label.size()); i += step) {
        const char32_t c = label[static_cast<std::size_t>(i)];
        const utf8proc_category_t kind = utf8proc_category(static_cast<utf8proc_int32_t>(c));
        if (kind == UTF8PROC_CATEGORY_MN)
            continue;
        return kind == UTF8PROC_CATEGORY_LO &&
               (inRange(c, 0x0620, 0x06FF) || inRange(c, 0x0750, 0x077F) || inRange(c, 0x08A0, 0x08FF));
    }
    return false;
}

// RFC 5891 and 5892's rules for a decoded label (U-label) that a host name can break: hyphens
// in the third and fourth places, a leading combining mark, disallowed characters, and the
// contextual rules for joiners, dots, signs and digits.
bool isValidULabel(const std::u32string &label)
{
    // The first character is read below, so an empty label has to leave here.
    if (label.empty())
        return false;
    if (label.size() >= 4 && label[2] == '-' && label[3] == '-')
        return false;
    const auto category = [](char32_t c) { return utf8proc_category(static_cast<utf8proc_int32_t>(c)); };
    const utf8proc_category_t first = category(label.front());
    if (first == UTF8PROC_CATEGORY_MN || first == UTF8PROC_CATEGORY_MC || first == UTF8PROC_CATEGORY_ME)
        return false;
    bool arabicIndic = false;
    bool extendedArabicIndic = false;
    bool japanese = false;
    bool katakanaMiddleDot = false;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char32_t c = label[i];
        // Zero stands for a missing neighbour. It matches none of the ranges or letters below, so
        // a character that needs a neighbour fails at the edge of the label.
        const char32_t before = i > 0 ? label[i - 1] : 0;
        const char32_t after = i + 1 < label.size() ? label[i + 1] : 0;
        if (c == 0x0640 || c == 0x07FA || c == 0x302E || c == 0x302F || inRange(c, 0x3031, 0x3035) || c == 0x303B)
            return false;
        // The middle dot is accepted only between two l's, as Catalan writes it.
        if (c == 0x00B7 && !(before == 'l' && after == 'l'))
            return false;
        if (c == 0x0375 && !(inRange(after, 0x0370, 0x03FF) || inRange(after, 0x1F00, 0x1FFF)))
            return false;
        if ((c == 0x05F3 || c == 0x05F4) && !inRange(before, 0x0590, 0x05FF))
            return false;
        // Combining class 9 marks a virama. Directly after one, both joiners are allowed; the
        // non-joiner has a second way through, between two joining letters.
        const bool afterVirama =
            before && utf8proc_get_property(static_cast<utf8proc_int32_t>(before))->combining_class == 9;
        if (c == 0x200D && !afterVirama)
            return false;
        if (c == 0x200C && !afterVirama && !(joiningLetter(label, i, -1) && joiningLetter(label, i, 1)))
            return false;
        // Digits and the katakana dot are judged over the whole label, so the loop only records
        // them and the return statement decides.
        arabicIndic = arabicIndic || inRange(c, 0x0660, 0x0669);
        extendedArabicIndic = extendedArabicIndic || inRange(c, 0x06F0, 0x06F9);
        // The dot lies inside the kana range tested next; taking it first keeps it from counting
        // as the Japanese character it needs beside it.
        if (c == 0x30FB)
            katakanaMiddleDot = true;
        else if (inRange(c, 0x3040, 0x30FF) || inRange(c, 0x3400, 0x4DBF) || inRange(c, 0x4E00, 0x9FFF) ||
                 inRange(c, 0xF900, 0xFAFF) || inRange(c, 0x20000, 0x3FFFF))
            japanese = true;
    }
    // The two sets of Arabic digits may not be mixed, and a katakana dot needs at least one kana
    // or Han character somewhere in the label.
    return !(arabicIndic && extendedArabicIndic) && !(katakanaMiddleDot && !japanese);
}

// Checks dot-separated ASCII labels one by one. With idnaRules off, an xn-- label has to pass only
// the length, hyphen and character tests.
bool isHostname(std::string_view text, bool idnaRules)
{
    if (text.empty() || text.size() > 253)
        return false;
    std::size_t pos = 0;
    while (true) {
        const auto dot = text.find('.', pos);
        const std::string_view label = text.substr(pos, dot == std::string_view::npos ? text.npos : dot - pos);
        // Empty labels rule out doubled, leading and trailing dots. Refusing a final hyphen also
        // means that "xn--" with nothing after it never reaches the decoder.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label)
            if (!isAlpha(c) && !isDigit(c) && c != '-')
                return false;
        // "--" in the third and fourth places is reserved for encoded (xn--) labels.
        if (idnaRules && label.size() >= 4 && label.substr(2, 2) == "--") {
            // The prefix counts in either case; any other label with hyphens in these two places
            // is refused.
            const bool encoded = (label[0] == 'x' || label[0] == 'X') && (label[1] == 'n' || label[1] == 'N');
            if (!encoded)
                return false;
            const auto decoded = decodePunycode(label.substr(4));
            if (!decoded || !isValidULabel(*decoded))
                return false;
        }
        if (dot == std::string_view::npos)
            return true;
        pos = dot + 1;
    }
}

bool isEmail(std::string_view text)
{
    // The last "@" divides the address, because a quoted local part may contain one itself. Both
    // sides must be non-empty, which makes the front() and back() calls below valid.
    const auto at = text.rfind('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == text.size())
        return false;
    const std::string_view local = text.substr(0, at);
    const std::string_view domain = text.substr(at + 1);
    // The size test stops a lone quote from serving as both the opening and the closing one.
    if (local.size() >= 2 && local.front() == '"' && local.back() == '"') {
        for (std::size_t i = 1; i + 1 < local.size(); ++i) {
            const auto c = static_cast<unsigned char>(local[i]);
            if (c < 0x20 || c == 0x7F || (c == '"' && local[i - 1] != '\\'))
                return false;
        }
    } else {
        // The dot is in kAtext, so its placement is checked here: not first, not last, not
        // doubled.
        if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
            return false;
        static constexpr std::string_view kAtext = "!#$%&'*+-/=?^_`{|}~.";
        for (const char c : local)
            if (!isAlpha(c) && !isDigit(c) && kAtext.find(c) == std::string_view::npos)
                return false;
    }
    // A bracketed domain is an address literal, IPv6 after its tag and IPv4 without one.
    if (domain.front() == '[' && domain.back() == ']') {
        const std::string_view literal = domain.substr(1, domain.size() - 2);
        if (literal.starts_with("IPv6:"))
            return isIpv6(literal.substr(5));
        return isIpv4(literal);
    }
    // Encoded labels are always decoded and checked here, whatever idnaRules the caller of
    // checkFormat passed.
    return isHostname(domain, true);
}

// Wants 36 characters with hyphens at four fixed places and hex digits of either case elsewhere;
// no digit is tested for a version.
bool isUuid(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isHex(text[i]))
            return false;
    }
    return true;
}

// Characters a URI may hold as they are: unreserved, reserved, and "%" (checked apart).
bool isUriChar(char c)
{
    // "%" is absent from this set because isUri handles it first, together with its two hex
    // digits.
    static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=";
    return isAlpha(c) || isDigit(c) || kAllowed.find(c) != std::string_view::npos;
}

// Checks the scheme, then every character, then the structure of the authority if there is one. A
// scheme is required, so relative references fail.
bool isUri(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0]))
        return false;
    for (const char c : text.substr(0, colon))
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both hex digits must lie inside the text: "%4" at the very end fails.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
                return false;
            i += 2;
        } else if (!isUriChar(text[i])) {
            return false;
        }
    }
    std::string_view rest = text.substr(colon + 1);
    if (rest.starts_with("//")) {
        std::string_view authority = rest.substr(2);
        // The authority ends at the first slash, question mark or hash; if there is none, npos
        // makes it take all the rest.
        authority = authority.substr(0, authority.find_first_of("/?#"));
        if (const auto userEnd = authority.rfind('@'); userEnd != std::string_view::npos) {
            if (authority.substr(0, userEnd).find_first_of("[]") != std::string_view::npos)
                return false;
            authority = authority.substr(userEnd + 1);
        }
        std::string_view host = authority;
        // Brackets are looked at before colons, since an IPv6 address is full of colons that do
        // not start a port. For "[::1]:80" the literal is "::1" and authority shrinks to ":80".
        if (authority.starts_with('[')) {
            const auto close = authority.find(']');
            if (close == std::string_view::npos)
                return false;
            const std::string_view literal = authority.substr(1, close - 1);
            if (!literal.starts_with('v') && !literal.starts_with('V') && !isIpv6(literal))
                return false;
            // An IPv4 part inside IPv6 takes no leading zeros either: isIpv6 checks it.
            host = {};
            authority = authority.substr(close + 1);
            if (!authority.empty() && authority.front() != ':')
                return false;
        } else {
            // From here authority holds only the port with its colon, or nothing, the same as
            // after the bracketed case.
            const auto portColon = authority.rfind(':');
            host = authority.substr(0, portColon);
            authority = portColon == std::string_view::npos ? std::string_view() : authority.substr(portColon);
        }
        if (host.find_first_of("[]") != std::string_view::npos)
            return false;
        // A colon with no digits after it passes, as an empty port is allowed.
        if (authority.starts_with(':'))
            for (const char c : authority.substr(1))
                if (!isDigit(c))
                    return false;
    } else if (rest.find_first_of("[]") != std::string_view::npos &&
               rest.find_first_of("[]") < rest.find_first_of("?#")) {
        // With no "?" or "#" the second search gives npos, which is larger than any position, so a
        // bracket anywhere in the rest is refused.
        return false;
    }
    return true;
}

bool isRegex(std::string_view text)
{
    // The words "not supported" in the error text of EcmaRegex::compile are what tells a valid
    // pattern from a broken one, so that wording must stay in step with this test.
    const auto compiled = EcmaRegex::compile(text);
    // A pattern that is valid but needs backtracking is still a regular expression.
    return compiled || compiled.error().find("not supported") != std::string::npos;
}

} // namespace

bool isCheckedFormat(std::string_view format)
{
    // These names must match the chain in checkFormat, or the two functions would disagree on what
    // is checked.
    static constexpr std::string_view kChecked[] = {"date-time", "date", "time", "email", "hostname",
                                                    "ipv4",      "ipv6", "uri",  "uuid",  "regex"};
    for (const std::string_view name : kChecked)
        if (format == name)
            return true;
    return false;
}

// Gives true or false for a known format and no value for an unknown one, so callers can tell
// "does not match" from "not checked". Names are compared exactly, including case, and idnaRules
// affects only "hostname".
std::optional<bool> checkFormat(std::string_view format, std::string_view text, bool idnaRules)
{
    if (format == "date-time")
        return isDateTime(text);
    if (format == "date")
        return isDate(text);
    if (format == "time")
        return isTime(text);
    if (format == "email")
        return isEmail(text);
    if (format == "hostname")
        return isHostname(text, idnaRules);
    if (format == "ipv4")
        return isIpv4(text);
    if (format == "ipv6")
        return isIpv6(text);
    if (format == "uri")
        return isUri(text);
    if (format == "uuid")
        return isUuid(text);
    if (format == "regex")
        return isRegex(text);
    return std::nullopt;
}

} // namespace quorvel::schema
