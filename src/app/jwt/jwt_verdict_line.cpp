/*
 * Turns the outcome of checking a token into one line of text and a good or bad flag. The
 * signature's status opens the line, and the time findings worth telling are appended to it. The
 * flag comes from the verdict itself, not from the wording.
 */
#include "jwt/jwt_verdict_line.h"

#include "core/jwt/jwt_utils.h"
#include "core/jwt/jwt_verify.h"
#include "core/text/text_utils.h"

namespace jwt_view {

namespace {

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString upperFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Words one time finding relative to `now`; the last two kinds take their whole text from the core
// library instead.
QString findingText(const quorvel::JwtTimeFinding &finding, quorvel::Instant now)
{
    using Kind = quorvel::JwtTimeFinding::Kind;
    const QString relative = fromUtf8(quorvel::relativeTime(finding.at, now));
    switch (finding.kind) {
    case Kind::expires:
        return QStringLiteral("Expires ") + relative;
    case Kind::expired:
        return QStringLiteral("Expired ") + relative;
    case Kind::notYetValid:
        return QStringLiteral("Not yet valid (") + relative + QLatin1Char(')');
    case Kind::issuedInFuture:
        return QStringLiteral("Issued in the future (") + relative + QLatin1Char(')');
    case Kind::outOfRange:
    case Kind::notANumber:
        return upperFirst(fromUtf8(quorvel::jwtTimeFindingText(finding, now)));
    }
    // Reached only by a value outside the enumerators. Having no default lets compilers warn when
    // a new kind is left out above.
    return {};
}

} // namespace

std::optional<VerdictLine> verdictLine(std::string_view token,
                                       const std::optional<quorvel::JwtResult<quorvel::JwtKeySet>> &keys,
                                       quorvel::Instant now, std::chrono::seconds leeway)
{
    // This comes before the key's error is looked at, so a token that does not decode gives no
    // line even when the key is unusable too.
    if (!keys || quorvel::trimmed(token).empty() || !quorvel::decodeJwt(token))
        return std::nullopt;
    if (!*keys)
        return VerdictLine{QStringLiteral("Key not usable: ") + fromUtf8(keys->error()), false};
    // The leeway counts only in this check; the relative times in the text are measured from the
    // plain `now`.
    const quorvel::JwtVerdict verdict = quorvel::verifyJwt(token, **keys, now, leeway);
    QString text;
    switch (verdict.signature) {
    case quorvel::JwtSignatureStatus::valid:
        text = QStringLiteral("Signature verified");
        break;
    case quorvel::JwtSignatureStatus::invalid:
        text = QStringLiteral("Invalid signature");
        break;
    case quorvel::JwtSignatureStatus::refused:
        text = QStringLiteral("Not verified: ") + fromUtf8(verdict.reason);
        break;
    }
    // The time claims that fail are what the user must see; a holding expiry is on its badge.
    for (const quorvel::JwtTimeFinding &finding : verdict.times) {
        if (finding.kind != quorvel::JwtTimeFinding::Kind::expires)
            text += QStringLiteral(" · ") + findingText(finding, now);
    }
    // Several findings follow one another, each after its own " · ".
    return VerdictLine{text, verdict.good()};
}

} // namespace jwt_view
