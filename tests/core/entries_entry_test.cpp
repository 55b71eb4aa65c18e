/*
 * Checks JsonEntry and the file text of a list of entries, from creation out of an instant through
 * edits, writing and reading back to sorting. The object from toJson defines the layout:
 * entriesFileText must equal the pretty JSON of those objects, writeEntriesFile must deliver the
 * same text in pieces, and parseEntriesFile must turn it back into equal entries. Tests whose
 * results depend on local time hold a PinnedTimeZone, under which the dates used here print one
 * hour ahead of UTC.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/entries/entries_file.h"
#include "core/entries/json_entry.h"
#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "entries_test_support.h"

namespace quorvel {
namespace {

using testing::PinnedTimeZone;
using testing::utcInstant;

// EntryList holds shared pointers, while JsonEntry::create returns a value; this moves one into
// the other.
std::shared_ptr<JsonEntry> shared(JsonEntry entry)
{
    return std::make_shared<JsonEntry>(std::move(entry));
}

TEST(JsonEntry, CreateTakesTheInstantOnceForIdAndDates)
{
    const PinnedTimeZone zone;
    // 2024-03-05T13:07:09.123999Z: the id is the floor of the milliseconds.
    const auto entry = JsonEntry::create("Orders", "{}", utcInstant(2024, 3, 5, 13, 7, 9, 123999));
    EXPECT_EQ(entry.id(), "1709644029123");
    EXPECT_EQ(entry.name(), "Orders");
    EXPECT_EQ(entry.rawJson(), "{}");
    // The date keeps its microseconds, while the id stops at the millisecond.
    EXPECT_EQ(entry.createdAt().toString(), "2024-03-05T14:07:09.123999");
    EXPECT_EQ(entry.createdAt(), entry.updatedAt());
}

TEST(JsonEntry, NewEntryMovesToTheNextFreeMillisecond)
{
    const PinnedTimeZone zone;
    const Instant now = utcInstant(2024, 3, 5, 13, 7, 9, 123400);
    // The ids ending in 123, 124 and 126 are taken, so an entry created at 123 moves on to 125:
    // the first gap, not the place after the largest id. Its date moves by the same two
    // milliseconds and keeps the 400 microseconds, giving .125400.
    const EntryList existing = {shared(JsonEntry::create("a", "1", now)),
                                shared(JsonEntry::create("b", "2", now + std::chrono::milliseconds{1})),
                                shared(JsonEntry::create("c", "3", now + std::chrono::milliseconds{3}))};
    const auto entry = JsonEntry::create("d", "4", existing, now);
    EXPECT_EQ(entry.id(), "1709644029125");
    EXPECT_EQ(entry.createdAt().toString(), "2024-03-05T14:07:09.125400");
    EXPECT_EQ(entry.updatedAt(), entry.createdAt());
    // A free millisecond is taken as it is.
    EXPECT_EQ(JsonEntry::create("e", "5", existing, now - std::chrono::milliseconds{1}).id(), "1709644029122");
}

TEST(JsonEntry, ToJsonHasTheFiveMembersInOrder)
{
    const PinnedTimeZone zone;
    const auto entry = JsonEntry::create("n", "[1]", utcInstant(2024, 3, 5, 13, 7, 9, 120000));
    const JsonObject object = entry.toJson();
    std::vector<std::string> keys;
    for (const auto &member : object)
        keys.push_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "rawJson", "createdAt", "updatedAt"}));
    // An instant of whole milliseconds prints three decimals; one with microseconds prints six, as
    // in .123999 above.
    EXPECT_EQ(object.find("createdAt")->asString(), "2024-03-05T14:07:09.120");
    // Equality covers the dates too, so the shorter fraction must read back as the same instant.
    EXPECT_EQ(JsonEntry::fromJson(object), entry);
}

TEST(JsonEntry, EditsReplaceTheTextButKeepIdAndDates)
{
    auto entry = JsonEntry::create("old", "{\"a\": 1}", utcInstant(2024, 1, 1));
    const auto before = entry.sharedRawJson();
    // This copy must go on showing the old name and text. An edit has to give the entry a new
    // text, not change one that a copy may share.
    const JsonEntry snapshot = entry;
    entry.setName("new");
    entry.setRawJson("{\"a\": 2}");
    EXPECT_EQ(snapshot.rawJson(), "{\"a\": 1}");
    EXPECT_EQ(snapshot.name(), "old");
    // Setting the text must replace what sharedRawJson returns, so holders of the earlier result
    // can tell that the text changed.
    EXPECT_NE(entry.sharedRawJson(), before);
    EXPECT_EQ(entry.id(), snapshot.id());
    EXPECT_EQ(entry.createdAt(), snapshot.createdAt());
    EXPECT_EQ(entry.updatedAt(), snapshot.updatedAt());
}

TEST(EntriesFile, NoEntriesIsExactlyTheEmptyArray)
{
    // Not even a line break may surround the brackets.
    EXPECT_EQ(entriesFileText(EntryList{}), "[]");
}

TEST(EntriesFile, LayoutIsThePrettyJsonOfTheEntryObjects)
{
    const PinnedTimeZone zone;
    EntryList entries = {
        shared(JsonEntry::create("First \"one\"", "{\n  \"a\": 1\n}", utcInstant(2024, 3, 5, 13, 7, 9, 123456))),
        shared(JsonEntry::create("Second", "[]", utcInstant(2024, 3, 4)))};
    const std::string text = entriesFileText(entries);
    // rawJson is stored as an escaped string, not as nested JSON. Midnight UTC of the second entry
    // prints as 01:00 local time, while its id counts milliseconds in UTC. A zero fraction is
    // still written as .000.
    EXPECT_EQ(text, "[\n"
                    "  {\n"
                    "    \"id\": \"1709644029123\",\n"
                    "    \"name\": \"First \\\"one\\\"\",\n"
                    "    \"rawJson\": \"{\\n  \\\"a\\\": 1\\n}\",\n"
                    "    \"createdAt\": \"2024-03-05T14:07:09.123456\",\n"
                    "    \"updatedAt\": \"2024-03-05T14:07:09.123456\"\n"
                    "  },\n"
                    "  {\n"
                    "    \"id\": \"1709510400000\",\n"
                    "    \"name\": \"Second\",\n"
                    "    \"rawJson\": \"[]\",\n"
                    "    \"createdAt\": \"2024-03-04T01:00:00.000\",\n"
                    "    \"updatedAt\": \"2024-03-04T01:00:00.000\"\n"
                    "  }\n"
                    "]");
    // Large lists are written in pieces; the text is the same.
    for (int i = 0; i < 5; ++i)
        entries.push_back(
            shared(JsonEntry::create("big", std::string(400000, "a\n\"b"[i % 3]), utcInstant(2024, 1, 1))));
    // The count of 2 covers the small list, and the full size adds five texts of 400000 characters
    // each. They consist entirely of letters, line feeds or quotes, and the latter two double in
    // length when escaped.
    for (const std::size_t count : {std::size_t{2}, entries.size()}) {
        const EntryList some(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count));
        // The reference is built as one JSON value through toJson, independently of the code that
        // writes the list in pieces.
        JsonArray array;
        for (const auto &entry : some)
            array.push_back(entry->toJson());
        EXPECT_EQ(entriesFileText(some), prettyJson(JsonValue(std::move(array)))) << count;
    }
}

// An entry's text of many megabytes reaches the sink in pieces, never escaped whole in one
// buffer, and the pieces make the same file.
TEST(EntriesFile, ALargeTextIsWrittenInPieces)
{
    const PinnedTimeZone zone;
    // Quotes, backslashes and line feeds to escape, and a character of two bytes that a slice
    // may cut.
    std::string text;
    // Each round adds 20 bytes, so the loop ends at exactly 6,000,000.
    while (text.size() < 6'000'000)
        text += "\"key\": \"value \\ é\"\n";
    const std::vector<JsonEntry> entries = {JsonEntry::create("big", text, utcInstant(2024, 1, 1))};
    std::string written;
    std::size_t largest = 0;
    writeEntriesFile(entries, [&](std::string_view piece) {
        written += piece;
        largest = std::max(largest, piece.size());
    });
    EXPECT_EQ(written, entriesFileText(entries));
    // Escaping adds at least six bytes to each 20-byte line, which brings the text to 7.8 million
    // or more. A writer that passed it on whole would go far over this limit.
    EXPECT_LT(largest, std::size_t{2'000'000});
}

TEST(EntriesFile, AwkwardNamesAndTextsSurviveARoundTrip)
{
    const PinnedTimeZone zone;
    // rawJson is carried as plain text, so broken JSON, control characters and an empty string
    // must all come back unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"quote \" and backslash \\", "{\"path\": \"C:\\\\temp\"}"},
        {"tab\there", "\t[1,\n2]\r\n"},
        {"line\nbreak", "\"\\u0001 control\""},
        {"Grüße, Ελληνικά, 日本語", "{\"emoji\": \"😀\"}"},
        {"\x01\x1f and \u2028", "not json at all"},
        {"", ""},
    };
    std::vector<JsonEntry> entries;
    // Steps of 1001 microseconds give each entry its own millisecond, hence its own id, and leave
    // a microsecond remainder on all but the first, so both lengths of fraction make the round
    // trip.
    for (std::size_t i = 0; i < cases.size(); ++i)
        entries.push_back(
            JsonEntry::create(cases[i].first, cases[i].second, utcInstant(2024, 5, 1, 0, 0, 0, i * 1001)));
    const auto read = parseEntriesFile(entriesFileText(entries));
    EXPECT_EQ(read, entries);
}

TEST(EntriesFile, AcceptsHandWrittenFiles)
{
    const PinnedTimeZone zone;
    // The first entry has a byte order mark and spaces before it, its members in another order and
    // an unknown member, none of which may matter.
    const auto entries = parseEntriesFile("\xEF\xBB\xBF  [ {\"updatedAt\":\"2024-03-05T10:00:00Z\", \"extra\": [1, {}],"
                                          "\"rawJson\":\"{}\",\"createdAt\":\"2024-03-05T09:00:00.5+01:00\","
                                          "\"name\":\"Z dates\",\"id\":\"42\"},\n"
                                          "{\"id\":\"7\",\"name\":\"local\",\"rawJson\":\"1\","
                                          "\"createdAt\":\"2024-03-05\",\"updatedAt\":\"2024-03-05T11:00\","
                                          "\"id\":\"8\"} ]  ");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id(), "42");
    EXPECT_EQ(entries[0].name(), "Z dates");
    // A time with an offset is converted to UTC and printed with Z: 09:00:00.5+01:00 becomes
    // 08:00:00.500Z.
    EXPECT_EQ(entries[0].createdAt().toString(), "2024-03-05T08:00:00.500Z");
    EXPECT_EQ(entries[0].updatedAt().toString(), "2024-03-05T10:00:00.000Z");
    EXPECT_EQ(entries[1].id(), "8"); // a repeated member counts with its last value
    // Without an offset the time stays local and prints no Z; missing seconds count as zero.
    EXPECT_EQ(entries[1].updatedAt().toString(), "2024-03-05T11:00:00.000");
}

TEST(EntriesFile, EveryUnreadableShapeIsAnErrorNamingTheFault)
{
    // `updatedAt` is left out on purpose, so that each row can append its own faulty version or
    // show what happens without it.
    const std::string good = R"("id":"1","name":"n","rawJson":"{}","createdAt":"2024-03-05T14:07:09.120")";
    // An empty message means that only the error itself is checked. Elements are counted from 1.
    // In the row that repeats "id", the later number replaces the valid string, so the entry is
    // refused.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"not json", ""},
        {"\xEF\xBB\xBF", ""},
        {"[\"\xff\"]", ""},
        {"{}", "the top level is not an array"},
        {"\"[]\"", "the top level is not an array"},
        {"[1]", "element 1 is not an object"},
        {"[{" + good + R"(,"updatedAt":"2024-03-05"}, null])", "element 2 is not an object"},
        {"[{" + good + "}]", "element 1: member \"updatedAt\" is missing"},
        {R"([{"id":"1","name":"n","createdAt":"2024-03-05","updatedAt":"2024-03-05"}])",
         "element 1: member \"rawJson\" is missing"},
        {"[{" + good + R"(,"updatedAt":"2024-03-05","id":1}])", "element 1: member \"id\" is not a string"},
        {"[{" + good + R"(,"updatedAt":null}])", "element 1: member \"updatedAt\" is not a string"},
        {"[{" + good + R"(,"updatedAt":"2024-13-05"}])",
         "element 1: member \"updatedAt\" is not a date-time: 2024-13-05"},
    };
    for (const auto &[text, message] : cases) {
        try {
            (void)parseEntriesFile(text);
            // Reached only if parsing did not throw; without it an accepted bad file would pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const FormatError &error) {
            if (!message.empty()) {
                EXPECT_EQ(error.message(), message) << text;
            }
        }
    }
}

TEST(EntriesFile, SortsNewestUpdatedFirstKeepingTies)
{
    const PinnedTimeZone zone;
    EntryList entries;
    // The temporary vector is the range of the loop itself, so it lives until the loop ends and
    // the bound references stay valid.
    for (const auto &[id, updated] :
         std::vector<std::pair<std::string, std::string>>{{"a", "2024-01-01T10:00:00"},
                                                          {"b", "2024-01-01T09:30:00Z"}, // 10:30 local: newer than a
                                                          {"c", "2024-01-02T00:00:00"},
                                                          {"d", "2024-01-01T10:00:00"}}) {
        const auto date = *EntryDateTime::parse(updated);
        entries.push_back(shared(JsonEntry(id, id, "{}", date, date)));
    }
    sortNewestFirst(entries);
    std::string order;
    for (const auto &entry : entries)
        order += entry->id();
    // Dates compare as instants, not as text: b at 09:30Z is 10:30 local time and comes before a
    // at 10:00. The entries a and d are equal and keep their input order.
    EXPECT_EQ(order, "cbad");
}

} // namespace
} // namespace quorvel
