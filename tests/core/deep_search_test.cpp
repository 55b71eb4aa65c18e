/*
 * Checks the search in entry names, keys and values along two routes: matchEntry, which examines a
 * single entry, and SearchIndex, which filters a list. A shared table of cases is put through
 * both, and describe() turns each result into one line so that kind and text are compared
 * together. Further tests keep one index across edits, removals and insertions, passing it the
 * current list on each filter call. Generated documents then use matchEntry as the reference for
 * the index.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/entries/deep_search.h"
#include "core/entries/search_index.h"
#include "core/json/json_writer.h"
#include "core/text/text_utils.h"
#include "entries_test_support.h"

namespace quorvel {
namespace {

using testing::utcInstant;

// All entries made here share one instant and therefore one id, so the list tests need an index
// that tells entries apart by something other than the id.
std::shared_ptr<JsonEntry> makeEntry(std::string name, std::string rawJson)
{
    return std::make_shared<JsonEntry>(JsonEntry::create(std::move(name), std::move(rawJson), utcInstant(2024, 1, 1)));
}

std::string describe(const std::optional<SearchMatch> &match)
{
    if (!match)
        return "none";
    const char *type = match->type == MatchType::name ? "name" : match->type == MatchType::key ? "key" : "value";
    return std::string(type) + ": " + match->text;
}

// std::string's own fill constructor repeats a single byte, which is not enough for a letter such
// as "Ä" that takes two in UTF-8.
std::string repeat(std::string_view text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// The loops unpack this by position, so the member order must match the rows and the bindings.
struct Case {
    std::string name;
    std::string rawJson;
    std::string query;
    std::string expected; // as describe() writes it
};

// Each case is checked through matchEntry and through SearchIndex, which must agree.
const std::vector<Case> &cases()
{
    // Numbers are searched as they are rendered, not as typed: 1E3 becomes 1000.0, so "1e3" finds
    // nothing. The whole value is searched and only the reported text is cut, which is why "xyz"
    // is found beyond the cut. The cut counts UTF-16 units: after 31 units an emoji would take
    // units 32 and 33 and is left out, after 30 it just fits. A value of exactly 32 units gets no
    // ellipsis.
    static const std::vector<Case> table = {
        // Name first: the JSON is not looked at.
        {"Mailing list", R"({"mail": "x"})", "  MAIL  ", "name: Mailing list"},
        {"Mailing list", "not json", "mail", "name: Mailing list"},
        {"ÄRGER im Büro", "{}", "ärger", "name: ÄRGER im Büro"},
        // Keys keep their letter case and are never shortened.
        {"n", R"({"user": {"Email": "a@b.c"}})", "email", "key: Email"},
        {"n", R"({"aVeryLongKeyNameThatGoesOnAndOnForever": 1})", "forever",
         "key: aVeryLongKeyNameThatGoesOnAndOnForever"},
        {"n", R"({"ПРИВЕТ": 1})", "привет", "key: ПРИВЕТ"},
        // Values.
        {"n", R"({"names": ["Ann", "Johnny"]})", "john", "value: Johnny"},
        {"n", R"({"a": true})", "true", "value: true"},
        {"n", R"({"a": true})", "TRUE", "value: true"},
        {"n", R"({"a": false, "b": "f"})", "als", "value: false"},
        {"n", R"({"a": null})", "null", "none"},
        {"n", R"({"nullable": 1})", "null", "key: nullable"},
        {"n", R"({"a": "is null"})", "null", "value: is null"},
        {"n", R"({"a": 2.50})", "2.5", "value: 2.5"},
        {"n", R"({"a": 1E3})", "1000", "value: 1000.0"},
        {"n", R"({"a": 1E3})", "1e3", "none"},
        {"n", R"({"a": 1e21})", "E+21", "value: 1e+21"},
        {"n", R"([123456789012345678901234567890])", "7890", "value: 123456789012345678901234567890"},
        {"n", R"(["Émile Zola"])", "émile", "value: Émile Zola"},
        // Accents and case alike are ignored, on either side.
        {"n", R"({"city": "Köln"})", "koln", "value: Köln"},
        {"n", R"({"city": "Koln"})", "KÖLN", "value: Koln"},
        {"n", R"({"Straße": 1})", "strasse", "none"},
        {"n", R"(["São Paulo"])", "sao p", "value: São Paulo"},
        {"n", R"(["한국어"])", "국", "value: 한국어"},
        {"n", R"("escaped \"quote\" and \u00C9")", "\"quote\" and é", "value: escaped \"quote\" and É"},
        // The 32-unit cut, never inside a surrogate pair.
        {"n", R"(["0123456789abcdefghijklmnopqrstuvwxyzABCD"])", "xyz", "value: 0123456789abcdefghijklmnopqrstuv…"},
        {"n", R"(["0123456789abcdefghijklmnopqrstuvwxyzABCD"])", "XYZ", "value: 0123456789abcdefghijklmnopqrstuv…"},
        {"n", R"(["0123456789abcdefghijklmnopqrstuv"])", "abc", "value: 0123456789abcdefghijklmnopqrstuv"},
        {"n", R"(["0123456789abcdefghijklmnopqrstu😀 and more"])", "more", "value: 0123456789abcdefghijklmnopqrstu…"},
        {"n", R"(["0123456789abcdefghijklmnopqrst😀 and more"])", "more", "value: 0123456789abcdefghijklmnopqrst😀…"},
        {"n", "[\"" + repeat("Ä", 40) + "\"]", "ä", "value: " + repeat("Ä", 32) + "…"},
        {"n", "[\"" + repeat("Ä", 32) + "\"]", "ä", "value: " + repeat("Ä", 32)},
        // Order: depth first, a key before its value, earlier members completely first.
        {"n", R"({"outer": {"deep": {"findme": 1}}, "later": "findme"})", "findme", "key: findme"},
        {"n", R"({"ab": "ab"})", "ab", "key: ab"},
        {"n", R"({"a": ["x", {"b": "second x"}], "x": 1})", "x", "value: x"},
        {"n", R"([{"k": "no"}, {"K2": "yes"}])", "k2", "key: K2"},
        // A repeated key keeps its first place and its last value.
        {"n", R"({"a": "gone", "b": "one", "a": "kept"})", "gone", "none"},
        {"n", R"({"a": "first", "b": "kept", "a": "kept too"})", "kept", "value: kept too"},
        // No match across neighbouring texts.
        {"n", R"({"ab": "cd"})", "bc", "none"},
        {"n", R"({"ab": "cd"})",
         "b\xfd"
         "c",
         "none"},
        // Bad JSON only matches through the name; blank queries match nothing.
        {"n", R"({"mail": )", "mail", "none"},
        {"n", R"({"a": "b"})", "   ", "none"},
        {"n", R"({"a": "b"})", "", "none"},
    };
    return table;
}

TEST(DeepSearch, MatchEntryFollowsTheWalkOrderAndTexts)
{
    for (const auto &[name, rawJson, query, expected] : cases()) {
        const auto entry = makeEntry(name, rawJson);
        EXPECT_EQ(describe(matchEntry(*entry, query)), expected) << rawJson << " / " << query;
    }
}

TEST(DeepSearch, TheIndexAgreesWithMatchEntry)
{
    // One index serves all the rows, so what it holds from earlier entries must not leak into
    // later answers.
    SearchIndex index;
    for (const auto &[name, rawJson, query, expected] : cases()) {
        const auto entry = makeEntry(name, rawJson);
        // matchNeedle takes a needle already prepared by searchNeedle, whereas matchEntry and
        // filter take the query as typed.
        EXPECT_EQ(describe(index.matchNeedle(*entry, searchNeedle(query))), expected) << rawJson << " / " << query;
        const auto listed = index.filter({entry}, query);
        // A blank query is where the two calls differ: matchNeedle reports no match, while filter
        // lists the entry without one.
        if (trimmed(query).empty()) {
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_FALSE(listed[0].match);
        } else {
            EXPECT_EQ(listed.size(), expected == "none" ? 0u : 1u) << rawJson << " / " << query;
        }
    }
}

TEST(DeepSearch, FilterKeepsListOrderAndListsEverythingForABlankQuery)
{
    SearchIndex index;
    // Delta's text is not valid JSON. It drops out of the search for "ber" but must still appear
    // when the query is blank.
    const EntryList entries = {makeEntry("Alpha", R"({"city": "Berlin"})"), makeEntry("Beta", R"({"city": "Rome"})"),
                               makeEntry("Gamma", R"({"town": "Bern"})"), makeEntry("Delta", "[")};
    const auto listed = index.filter(entries, "ber");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].entry, entries[0]);
    EXPECT_EQ(describe(listed[0].match), "value: Berlin");
    EXPECT_EQ(listed[1].entry, entries[2]);
    EXPECT_EQ(describe(listed[1].match), "value: Bern");

    const auto all = index.filter(entries, " \t ");
    ASSERT_EQ(all.size(), 4u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].entry, entries[i]);
        EXPECT_FALSE(all[i].match);
    }
}

TEST(DeepSearch, TheIndexFollowsEditsAndForgetsRemovedEntries)
{
    SearchIndex index;
    EntryList entries = {makeEntry("one", R"({"colour": "red"})"), makeEntry("two", R"({"colour": "blue"})")};
    // This first call fills the index, so the edits below meet entries it already knows.
    EXPECT_EQ(index.filter(entries, "red").size(), 1u);

    // The index is not told of the edit and has to notice it in the next filter call. The entry's
    // id and dates do not help, as setRawJson leaves them unchanged.
    entries[1]->setRawJson(R"({"colour": "Reddish"})");
    const auto afterText = index.filter(entries, "red");
    ASSERT_EQ(afterText.size(), 2u);
    EXPECT_EQ(describe(afterText[1].match), "value: Reddish");

    // The value "red" still matches, but a match in the name takes precedence.
    entries[0]->setName("Redwood");
    EXPECT_EQ(describe(index.filter(entries, "red")[0].match), "name: Redwood");

    entries.erase(entries.begin());
    EXPECT_EQ(index.filter(entries, "red").size(), 1u);
    // Filtering with the shorter list is enough to make the index drop the removed entry; there is
    // no separate call for it.
    EXPECT_EQ(index.size(), 1u);

    // Entries move down when a new one goes to the top.
    entries.insert(entries.begin(), makeEntry("three", R"({"shade": "dark red"})"));
    // "Reddish" now stands second instead of first, so results stored by list position would end
    // up with the wrong entry.
    const auto afterInsert = index.filter(entries, "red");
    ASSERT_EQ(afterInsert.size(), 2u);
    EXPECT_EQ(describe(afterInsert[0].match), "value: dark red");
    EXPECT_EQ(describe(afterInsert[1].match), "value: Reddish");
}

// Random documents over a small alphabet with upper case, non-ASCII letters and surrogate pairs,
// searched for random pieces of their own texts: the index and matchEntry must agree.
TEST(DeepSearch, TheIndexAgreesWithMatchEntryOnGeneratedDocuments)
{
    // The seed makes a run repeatable with the same build. The standard leaves the algorithms of
    // the distributions open, so another library may generate other documents, which does not
    // matter as no result is written down.
    std::mt19937 random(20240305);
    // Each piece is made of whole characters, so any joined text is valid UTF-8.
    const std::vector<std::string> pieces = {"a", "B", "ab", "Ä", "ö", "Σ", "😀", "null", "1", ".5", " ", "E", "x"};
    auto text = [&] {
        std::string out;
        const int count = std::uniform_int_distribution(0, 14)(random);
        for (int i = 0; i < count; ++i)
            out += pieces[random() % pieces.size()];
        return out;
    };
    // A std::function is used because the lambda has to call itself through a name.
    std::function<JsonValue(int)> value = [&](int depth) -> JsonValue {
        // Arrays and objects can arise only at depths 0 to 3. From depth 4 the choice stops at
        // strings, which ends the recursion.
        switch (std::uniform_int_distribution(0, depth > 3 ? 4 : 6)(random)) {
        case 0:
            return nullptr;
        case 1:
            return random() % 2 == 0;
        case 2:
            // The cast comes before the subtraction because the generator returns an unsigned
            // type, in which negative results would wrap. The range is -50000 to 49999.
            return static_cast<std::int64_t>(random() % 100000) - 50000;
        case 3:
            return std::uniform_real_distribution(-1e4, 1e4)(random);
        case 4:
            return text();
        case 5: {
            JsonArray array;
            for (int i = std::uniform_int_distribution(0, 4)(random); i > 0; --i)
                array.push_back(value(depth + 1));
            return array;
        }
        default: {
            JsonObject object;
            // Keys may be empty or repeat within an object. Which of the two arguments draws from
            // the generator first is up to the compiler.
            for (int i = std::uniform_int_distribution(0, 4)(random); i > 0; --i)
                object.set(text(), value(depth + 1));
            return object;
        }
        }
    };

    EntryList entries;
    for (int i = 0; i < 300; ++i)
        entries.push_back(makeEntry(text(), prettyJson(value(0))));
    SearchIndex index;
    for (int round = 0; round < 200; ++round) {
        // Every third query is free text that may be blank or occur nowhere; the others start with
        // a piece and so are never empty. substr counts bytes and can cut an emoji after two of
        // its four, so both routes must also agree on queries that are not valid UTF-8.
        const std::string query = round % 3 == 0 ? text() : pieces[random() % pieces.size()] + text().substr(0, 2);
        if (trimmed(query).empty())
            continue; // lists everything, checked above
        const auto listed = index.filter(entries, query);
        // `at` moves through the results in step with the entries that matchEntry accepts, which
        // checks the order as well as the content.
        std::size_t at = 0;
        for (const auto &entry : entries) {
            const auto expected = matchEntry(*entry, query);
            if (!expected)
                continue;
            // Stops the test before a missing result leads to a read past the end.
            ASSERT_LT(at, listed.size()) << query;
            EXPECT_EQ(listed[at].entry, entry) << query;
            EXPECT_EQ(describe(listed[at].match), describe(expected)) << query << " in " << entry->rawJson();
            ++at;
        }
        // Catches surplus results, which the loop above would not see.
        EXPECT_EQ(at, listed.size()) << query;
    }
}

} // namespace
} // namespace quorvel
