#pragma once
// The formats whose checks an option turns on: date-time, date, time, email, hostname, ipv4,
// ipv6, uri, uuid and regex. Any other format stays an annotation.

#include <optional>
#include <string_view>

namespace quorvel::schema {

// Whether `text` is valid for `format`; nullopt for a format without a check. `idnaRules`:
// host names follow RFC 5890's rules for encoded labels (draft 7 on), not only RFC 1123's.
[[nodiscard]] std::optional<bool> checkFormat(std::string_view format, std::string_view text, bool idnaRules = true);

// Whether `format` is one of the checked formats.
[[nodiscard]] bool isCheckedFormat(std::string_view format);

} // namespace quorvel::schema
