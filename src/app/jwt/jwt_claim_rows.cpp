/*
 * Turns a decoded token into display strings and states, without touching any widget. The table
 * rows and the expiry badge take the current time as a parameter, so one value of it gives
 * matching relative times in both. Dates are classified by the core JWT functions; this code only
 * chooses words, quotes and tones.
 */
#include "jwt/jwt_claim_rows.h"

#include "core/json/json_writer.h"
#include "core/jwt/jwt_claims.h"

namespace jwt_view {

namespace {

QString fromUtf8(const std::string &text)
{
    // Passing the length keeps whatever follows an embedded NUL character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

ValueKind kindOf(const quorvel::JsonValue &value)
{
    if (value.isString())
        return ValueKind::string;
    if (value.isNumber())
        return ValueKind::number;
    if (value.isBool())
        return ValueKind::boolean;
    // Null, arrays and objects end up here.
    return ValueKind::other;
}

// The quotes tell the string "5" from the number 5. Nothing inside is escaped, so a"b shows as
// "a"b".
QString valueText(const quorvel::JsonValue &value)
{
    if (value.isString())
        return QLatin1Char('"') + fromUtf8(value.asString()) + QLatin1Char('"');
    return fromUtf8(quorvel::plainText(value));
}

} // namespace

QList<Row> tableRows(const quorvel::JwtDecodeResult &token, bool payloadTable, quorvel::Instant now)
{
    const quorvel::JsonObject &object = payloadTable ? token.payload : token.header;
    QList<Row> rows;
    rows.reserve(qsizetype(object.size()));
    for (const auto &member : object) {
        Row row;
        row.key = fromUtf8(member.key);
        if (const auto description = quorvel::jwtClaimDescription(member.key))
            row.description = QString::fromUtf8(description->data(), qsizetype(description->size()));
        row.value = valueText(member.value);
        row.kind = kindOf(member.value);
        // A header member named "exp" gets no date line, only its plain value.
        if (payloadTable && quorvel::isJwtTimestampClaim(member.key)) {
            if (const auto date = quorvel::jwtClaimDate(token, member.key)) {
                // The test for a bad tone is strict: an "exp" one second before now is bad, one
                // equal to now is still good.
                DateLine line;
                line.date = fromUtf8(quorvel::formatJwtDate(*date));
                line.relative =
                    QLatin1Char('(') + fromUtf8(quorvel::relativeTime(date->instant, now)) + QLatin1Char(')');
                // Only a passed expiry is bad news; past or future issue and start dates are fine.
                line.tone = member.key == "exp" && date->instant < now ? Tone::bad : Tone::good;
                row.dateLine = line;
            } else if (quorvel::jwtClaimDateKind(token, member.key) == quorvel::JwtClaimDateKind::outOfRange) {
                // Never a date, and never silence: a long-expired token must not look eternal.
                row.dateLine = DateLine{QStringLiteral("out of range"), QString(), Tone::bad};
            }
        }
        rows.append(row);
    }
    return rows;
}

ExpiryBadge expiryBadge(const quorvel::JwtDecodeResult &token, quorvel::Instant now)
{
    // Comes before the check for a missing expiry, so that an out-of-range number is never
    // labelled "No expiry".
    if (quorvel::jwtClaimDateKind(token, "exp") == quorvel::JwtClaimDateKind::outOfRange)
        return {ExpiryState::outOfRange, QStringLiteral("Expiry out of range")};
    const auto expiry = token.expiresAt();
    if (!expiry)
        return {ExpiryState::noExpiry, QStringLiteral("No expiry")};
    const QString relative = fromUtf8(quorvel::relativeTime(expiry->instant, now));
    // The answer is dereferenced unchecked, so this must stay below the return for a missing
    // expiry.
    if (*token.isExpired(now))
        return {ExpiryState::expired, QStringLiteral("Expired ") + relative};
    return {ExpiryState::valid, QStringLiteral("Expires ") + relative};
}

QString algorithmLabel(const quorvel::JwtDecodeResult &token)
{
    const auto algorithm = token.algorithm();
    return algorithm ? fromUtf8(*algorithm) : QStringLiteral("JWT");
}

} // namespace jwt_view
