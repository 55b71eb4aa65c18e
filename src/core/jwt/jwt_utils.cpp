/*
 * Decodes a token for display and turns its time claims into dates and short texts. decodeJwt
 * splits the token, and decodeBase64Json takes the first two parts from base64url through UTF-8
 * and JSON checks to objects. The signature is kept as its encoded text and is not verified here.
 * The date methods of JwtDecodeResult look up a claim on each call and pass it through
 * claimSeconds and unixToDate, where a missing or unusable value becomes nullopt. Decoding errors
 * travel as exceptions inside and end in decodeJwt as nullopt.
 */
#include "core/jwt/jwt_utils.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/text/ascii.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

// A date spans ±8.64e15 ms around the epoch; claims beyond it have no date.
constexpr std::int64_t kMaxDateSeconds = 8'640'000'000'000;

class Base64Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The digit's value from 0 to 63, or -1 for a character outside the standard alphabet: 'a' gives
// 26 and '0' gives 52. "-" and "_" are not known here, so decodeBase64Json replaces them first.
int base64Digit(char c)
{
    if (isAsciiUpper(c))
        return c - 'A';
    if (isAsciiLower(c))
        return c - 'a' + 26;
    if (isDigit(c))
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Standard Base64 with "=" padding (RFC 4648, section 4): the length must be a multiple of 4
// and "=" may only fill the end of the last group.
std::string decodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        throw Base64Error("length is not a multiple of 4");
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const bool lastGroup = at + 4 == text.size();
        std::array<int, 4> digits{};
        int padding = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = text[at + i];
            if (c == '=') {
                // A group needs two real digits to hold even one byte, so "=" can stand only in
                // its third or fourth place.
                if (!lastGroup || i < 2)
                    throw Base64Error("misplaced padding");
                ++padding;
                continue;
            }
            // Once padding has begun no digit may follow, which rejects a group such as "QQ=A".
            if (padding > 0)
                throw Base64Error("misplaced padding");
            digits[i] = base64Digit(c);
            if (digits[i] < 0)
                throw Base64Error("character outside the alphabet");
        }
        // Four digits of 6 bits make 24 bits, or three bytes. "SGk=" has the digits 18, 6 and 36,
        // with 0 left in the padded place; that makes 0x486900, and with one "=" only 0x48 and
        // 0x69 are kept, which spell "Hi".
        const std::uint32_t group = static_cast<std::uint32_t>(digits[0]) << 18 |
                                    static_cast<std::uint32_t>(digits[1]) << 12 |
                                    static_cast<std::uint32_t>(digits[2]) << 6 | static_cast<std::uint32_t>(digits[3]);
        bytes.push_back(static_cast<char>(group >> 16 & 0xFF));
        if (padding < 2)
            bytes.push_back(static_cast<char>(group >> 8 & 0xFF));
        if (padding < 1)
            bytes.push_back(static_cast<char>(group & 0xFF));
    }
    return bytes;
}

// Accepts the URL alphabet and the standard one, padded or not. Throws when a step fails, so a
// caller must be ready for Base64Error as well as the JSON reader's own errors.
JsonObject decodeBase64Json(std::string_view segment)
{
    std::string text(segment);
    for (char &c : text) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    // Tokens usually drop their padding; a remainder of 1 cannot be padded and stays invalid.
    if (text.size() % 4 == 2)
        text += "==";
    else if (text.size() % 4 == 3)
        text += "=";
    const std::string bytes = decodeBase64(text);
    if (!isValidUtf8(bytes))
        throw Base64Error("not UTF-8");
    JsonValue value = parseJson(bytes);
    if (!value.isObject())
        throw Base64Error("not a JSON object");
    return std::move(value.asObject());
}

// Whole seconds of a numeric claim, or nullopt when it is no number or lies beyond the date range.
// Both limits themselves are still accepted.
std::optional<std::int64_t> claimSeconds(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::integer: {
        const std::int64_t seconds = value.asInteger();
        if (seconds < -kMaxDateSeconds || seconds > kMaxDateSeconds)
            return std::nullopt;
        return seconds;
    }
    case JsonValue::Kind::floating: {
        // Fractions are cut toward zero, so 1700000000.9 becomes 1700000000 and -1.5 becomes -1.
        const double seconds = std::trunc(value.asDouble());
        // The check must come before the cast, since converting a double that does not fit the
        // integer type is undefined. NaN needs isfinite because its comparison with the limit
        // would be false.
        if (!std::isfinite(seconds) || std::fabs(seconds) > static_cast<double>(kMaxDateSeconds))
            return std::nullopt;
        return static_cast<std::int64_t>(seconds);
    }
    default:
        // Big integers lie beyond 64 bits and so beyond any date; other kinds are not numbers.
        return std::nullopt;
    }
}

// Takes the result of a find, so null stands for a missing claim. `instant` holds the exact moment
// for comparisons, while the other fields hold the same moment in the machine's time zone for
// display.
std::optional<LocalDateTime> unixToDate(const JsonValue *value)
{
    if (!value)
        return std::nullopt;
    const auto seconds = claimSeconds(*value);
    if (!seconds)
        return std::nullopt;
    const std::time_t time = static_cast<std::time_t>(*seconds);
    std::tm local{};
    if (!localtime_r(&time, &local))
        return std::nullopt;
    LocalDateTime date;
    date.instant = std::chrono::sys_seconds(std::chrono::seconds(*seconds));
    // std::tm counts years from 1900 and months from 0.
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    date.hour = local.tm_hour;
    date.minute = local.tm_min;
    date.second = local.tm_sec;
    return date;
}

std::string twoDigits(int value)
{
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

} // namespace

std::optional<std::string> JwtDecodeResult::algorithm() const
{
    const JsonValue *alg = header.find("alg");
    // A JSON null counts as no algorithm, the same as a missing member.
    if (!alg || alg->isNull())
        return std::nullopt;
    return plainText(*alg);
}

std::optional<LocalDateTime> JwtDecodeResult::expiresAt() const
{
    return unixToDate(payload.find("exp"));
}

std::optional<LocalDateTime> JwtDecodeResult::notBefore() const
{
    return unixToDate(payload.find("nbf"));
}

std::optional<LocalDateTime> JwtDecodeResult::issuedAt() const
{
    return unixToDate(payload.find("iat"));
}

std::optional<bool> JwtDecodeResult::isExpired(Instant now) const
{
    // nullopt tells the caller that there is no usable "exp", which is different from a token that
    // has not expired.
    const auto expiry = expiresAt();
    if (!expiry)
        return std::nullopt;
    return now > expiry->instant;
}

std::optional<JwtDecodeResult> decodeJwt(std::string_view token)
{
    const std::string_view text = trimmed(token);
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        // Without a further dot, npos as the count takes the rest of the text. A token ending in a
        // dot therefore still gives three segments, the last one empty.
        segments.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (segments.size() != 3)
        return std::nullopt;
    try {
        JwtDecodeResult result;
        result.header = decodeBase64Json(segments[0]);
        result.payload = decodeBase64Json(segments[1]);
        result.signature = std::string(segments[2]);
        return result;
    } catch (...) {
        // The caller only learns that the token is not valid.
        return std::nullopt;
    }
}

// Gives the distance in its largest fitting unit, rounded down: 90 seconds ahead is "in 1m" and 36
// hours back is "1d ago". Equal instants count as ahead and give "in 0s". A year is taken as 365
// days.
std::string relativeTime(Instant when, Instant now)
{
    // Unsigned arithmetic gives the exact distance even when it exceeds the signed range.
    const auto whenCount = static_cast<std::uint64_t>(when.time_since_epoch().count());
    const auto nowCount = static_cast<std::uint64_t>(now.time_since_epoch().count());
    const bool ahead = when >= now;
    // Subtracting the earlier count from the later one keeps the result right even across the
    // epoch, because unsigned arithmetic wraps: 5 minus the wrapped form of -3 is 8.
    const std::uint64_t micros = ahead ? whenCount - nowCount : nowCount - whenCount;

    std::string amount;
    if (const std::uint64_t seconds = micros / 1'000'000; seconds < 60)
        amount = std::to_string(seconds) + "s";
    else if (const std::uint64_t minutes = micros / 60'000'000; minutes < 60)
        amount = std::to_string(minutes) + "m";
    else if (const std::uint64_t hours = micros / 3'600'000'000; hours < 24)
        amount = std::to_string(hours) + "h";
    else if (const std::uint64_t days = micros / 86'400'000'000; days < 365)
        amount = std::to_string(days) + "d";
    else
        amount = std::to_string(days / 365) + "y";
    return ahead ? "in " + amount : amount + " ago";
}

// Builds text such as "Jan 5, 2024  09:07:03": the day is not padded, the time parts are, and two
// spaces separate date and time.
std::string formatJwtDate(const LocalDateTime &when)
{
    static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1 to 12 falls back to the first entry, which keeps the index inside the
    // table.
    const auto month = static_cast<std::size_t>(when.month >= 1 && when.month <= 12 ? when.month - 1 : 0);
    std::string text(kMonths[month]);
    text += ' ';
    text += std::to_string(when.day);
    text += ", ";
    text += std::to_string(when.year);
    text += "  ";
    text += twoDigits(when.hour);
    text += ':';
    text += twoDigits(when.minute);
    text += ':';
    text += twoDigits(when.second);
    return text;
}

} // namespace quorvel
