/*
 * Looks for a query in an entry's name and then in its parsed JSON, and returns the first hit with
 * the text to show for it. matchEntry prepares the needle once through searchNeedle and passes it
 * to matchValue, which walks the value recursively and stops at the first match.
 */
#include "core/entries/deep_search.h"

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

// Folds only the text, so the needle must already have come through searchNeedle; one with
// capitals could miss.
bool lowerContains(std::string_view text, std::string_view needle)
{
    return foldForSearch(text).find(needle) != std::string::npos;
}

} // namespace

std::string searchNeedle(std::string_view query)
{
    // The result is copied into a string of its own while the folded temporary still exists.
    return std::string(trimmed(foldForSearch(query)));
}

std::string shortenedMatchText(std::string_view text)
{
    if (utf16Length(text) <= kMatchTextUnits)
        return std::string(text);
    return std::string(utf16Prefix(text, kMatchTextUnits)) + "\u2026";
}

std::optional<SearchMatch> matchValue(const JsonValue &value, std::string_view needle)
{
    switch (value.kind()) {
    case JsonValue::Kind::object:
        for (const JsonMember &member : value.asObject()) {
            // A matching key is returned whole, while matching string and number values are cut by
            // shortenedMatchText.
            if (lowerContains(member.key, needle))
                return SearchMatch{MatchType::key, member.key};
            if (auto match = matchValue(member.value, needle))
                return match;
        }
        return std::nullopt;
    case JsonValue::Kind::array:
        for (const JsonValue &element : value.asArray())
            if (auto match = matchValue(element, needle))
                return match;
        return std::nullopt;
    case JsonValue::Kind::null:
        return std::nullopt;
    case JsonValue::Kind::string:
        if (lowerContains(value.asString(), needle))
            return SearchMatch{MatchType::value, shortenedMatchText(value.asString())};
        return std::nullopt;
    case JsonValue::Kind::boolean: {
        // Both words are lower case already, so they need no folding; "ru" finds true.
        const std::string_view text = value.asBool() ? "true" : "false";
        if (text.find(needle) != std::string_view::npos)
            return SearchMatch{MatchType::value, std::string(text)};
        return std::nullopt;
    }
    case JsonValue::Kind::integer:
    case JsonValue::Kind::bigInteger:
    case JsonValue::Kind::floating: {
        const std::string text = numberText(value);
        if (lowerContains(text, needle))
            return SearchMatch{MatchType::value, shortenedMatchText(text)};
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<SearchMatch> matchEntry(const JsonEntry &entry, std::string_view query)
{
    try {
        const std::string needle = searchNeedle(query);
        // An empty needle is found in any text, so without this check a blank query would match
        // every entry by its name.
        if (needle.empty())
            return std::nullopt;
        // A hit in the name saves parsing the JSON at all.
        if (lowerContains(entry.name(), needle))
            return SearchMatch{MatchType::name, entry.name()};
        return matchValue(parseJson(entry.rawJson()), needle);
    } catch (const std::exception &) {
        // Bad JSON (or anything else going wrong) means no match; the pane shows no error here.
        return std::nullopt;
    }
}

} // namespace quorvel
