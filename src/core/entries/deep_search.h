#pragma once
// The deep search of the saved entries: a query is looked for in an entry's name, then in its
// JSON (keys and scalar values at any depth, in document order); the first hit is the match.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/entries/json_entry.h"
#include "core/json/json_value.h"

namespace quorvel {

// Where the query was found.
enum class MatchType { name, key, value };

struct SearchMatch {
    MatchType type = MatchType::name;
    // name: the whole name; key: the whole key as written; value: the value's text, cut to its
    // first 32 UTF-16 units followed by "…" when longer. Letter case as in the entry.
    std::string text;
    friend bool operator==(const SearchMatch &, const SearchMatch &) = default;
};

// An entry of the filtered list with the reason it is listed (none when no query is active).
struct EntryMatch {
    std::shared_ptr<JsonEntry> entry;
    std::optional<SearchMatch> match;
};

// Values longer than this many UTF-16 units are shown cut, followed by "…".
inline constexpr std::size_t kMatchTextUnits = 32;

// The needle of a query as typed: lower-cased (full Unicode mapping), then trimmed.
[[nodiscard]] std::string searchNeedle(std::string_view query);

// The first key or scalar value under `value` (depth first, document order, a key before its
// value) whose lower-cased text contains `needle` (already prepared). Null never matches.
[[nodiscard]] std::optional<SearchMatch> matchValue(const JsonValue &value, std::string_view needle);

// The match of one entry for the query as typed: its name first, then its JSON. None for an
// empty needle, and for JSON that does not parse (then only the name can match).
// Parses the JSON on every call; lists use SearchIndex.
[[nodiscard]] std::optional<SearchMatch> matchEntry(const JsonEntry &entry, std::string_view query);

// The text a match shows for a scalar value's text: whole up to 32 UTF-16 units, else cut
// (never inside a surrogate pair) and followed by "…".
[[nodiscard]] std::string shortenedMatchText(std::string_view text);

} // namespace quorvel
