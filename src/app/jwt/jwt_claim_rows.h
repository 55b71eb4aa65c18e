#pragma once
// What the token dialog shows for a decoded token, apart from how it looks: the rows of its
// key/value tables, the tone of each date line and the expiry badge.

#include <QList>
#include <QString>

#include <optional>

#include "core/jwt/jwt_utils.h"

namespace jwt_view {

// Picks the colour of a row's value text.
enum class ValueKind { string, number, boolean, other };

// Green for dates that are fine, red for an expiry that has passed.
enum class Tone { good, bad };

struct DateLine {
    QString date;     // formatJwtDate; "out of range" for a number beyond the dates shown
    QString relative; // "(in 5m)", "(2d ago)"; empty when out of range
    Tone tone = Tone::good;

    friend bool operator==(const DateLine &, const DateLine &) = default;
};

struct Row {
    QString key;
    QString description; // empty for keys without one
    QString value;       // strings in double quotes, as they are; other values in plain text form
    ValueKind kind = ValueKind::other;
    std::optional<DateLine> dateLine; // payload "exp", "iat" and "nbf" with a date only

    friend bool operator==(const Row &, const Row &) = default;
};

// One row per member of the header (`payloadTable` false) or the payload, in member order.
[[nodiscard]] QList<Row> tableRows(const quorvel::JwtDecodeResult &token, bool payloadTable, quorvel::Instant now);

enum class ExpiryState { noExpiry, valid, expired, outOfRange };

struct ExpiryBadge {
    ExpiryState state = ExpiryState::noExpiry;
    QString label; // "No expiry", "Expires in 2h", "Expired 3d ago", "Expiry out of range"
};

[[nodiscard]] ExpiryBadge expiryBadge(const quorvel::JwtDecodeResult &token, quorvel::Instant now);

// The algorithm badge's label: the algorithm, or "JWT" when the header names none.
[[nodiscard]] QString algorithmLabel(const quorvel::JwtDecodeResult &token);

} // namespace jwt_view
