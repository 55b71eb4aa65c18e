/*
 * Checks how entry lists are combined when the same entries file is changed in two places. The
 * first test calls mergeEntries directly with a table of disk, memory and base lists, where the
 * base is the state both sides started from. The fixture tests reach the same rules through
 * StorageService, often with two services on one path in a temporary folder. There each service
 * loads before it saves or reloads, and the outcome of a save tells whether the file held
 * something new and what list came of it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/entries/entries_file.h"
#include "core/entries/entries_merge.h"
#include "core/entries/storage_service.h"
#include "entries_test_support.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::PinnedTimeZone;
using testing::readFile;
using testing::TempDir;
using testing::utcInstant;
using testing::writeFile;

// An entry with a short id, made and updated `minute` minutes after a fixed hour.
JsonEntry entry(const std::string &id, const std::string &name, int minute, const std::string &rawJson = "{}")
{
    // One instant serves as both dates, so `minute` alone decides which of two versions is later:
    // 5 gives 12:05 and beats 4, which gives 12:04.
    const auto at = EntryDateTime::utc(utcInstant(2024, 3, 5, 12, minute));
    return {id, name, rawJson, at, at};
}

// "id:name" of each entry, in order.
std::vector<std::string> labels(const std::vector<JsonEntry> &entries)
{
    std::vector<std::string> result;
    for (const JsonEntry &e : entries)
        result.push_back(e.id() + ":" + e.name());
    return result;
}

// One row of the table: the three lists handed to mergeEntries and the labels the result must
// have, order included. `what` goes into the trace, so a failure names its row.
struct MergeCase {
    const char *what;
    std::vector<JsonEntry> disk;
    std::vector<JsonEntry> memory;
    std::vector<JsonEntry> base;
    std::vector<std::string> expected;
};

TEST(EntriesMerge, RulesByIdTable)
{
    // Dated 12:01 and used as the common base. Rows that give "a" another name at minute 1 keep
    // the dates equal, so only the comparison with the base can show which side made the edit.
    const JsonEntry a = entry("a", "A", 1);
    // The first two rows differ only in the base. With b missing there, b was added elsewhere and
    // stays; with b present, its absence from memory is a deletion. A deletion made elsewhere is
    // not followed while memory still has the entry. In the last row d (12:09) goes before c
    // (12:03) and e (12:00) goes last, while c stays ahead of x (12:07), since the memory list is
    // not sorted again.
    const std::vector<MergeCase> cases = {
        {"added elsewhere is kept", {a, entry("b", "B", 2)}, {a}, {a}, {"b:B", "a:A"}},
        {"deleted here stays deleted", {a, entry("b", "B", 2)}, {a}, {a, entry("b", "B", 2)}, {"a:A"}},
        {"added here is kept", {a}, {entry("c", "C", 3), a}, {a}, {"c:C", "a:A"}},
        {"deleted elsewhere but still here is kept", {}, {a}, {a}, {"a:A"}},
        {"later date on disk wins", {entry("a", "disk", 5)}, {entry("a", "memory", 4)}, {a}, {"a:disk"}},
        {"later date here wins", {entry("a", "disk", 4)}, {entry("a", "memory", 5)}, {a}, {"a:memory"}},
        {"same date, edited here only", {a}, {entry("a", "memory", 1)}, {a}, {"a:memory"}},
        {"same date, edited elsewhere only", {entry("a", "disk", 1)}, {a}, {a}, {"a:disk"}},
        {"same date, edited on both sides", {entry("a", "disk", 1)}, {entry("a", "memory", 1)}, {a}, {"a:memory"}},
        {"same name, other text elsewhere", {entry("a", "A", 1, "[1]")}, {a}, {a}, {"a:A"}},
        {"memory order kept, newer disk entries placed by date",
         {entry("d", "D", 9), entry("e", "E", 0)},
         {entry("c", "C", 3), entry("x", "X", 7), a},
         {},
         {"d:D", "c:C", "x:X", "a:A", "e:E"}},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(labels(mergeEntries(c.disk, c.memory, c.base)), c.expected);
    }
    // The text of an entry changed elsewhere comes along with it.
    const auto merged = mergeEntries(std::vector{entry("a", "A", 1, "[1]")}, std::vector{a}, std::vector{a});
    // Labels hold only id and name, so the table row with other text would pass whichever text
    // won. This looks at the text itself.
    EXPECT_EQ(merged.front().rawJson(), "[1]");
}

// Two services on one file, as two windows (or two computers syncing the folder) would be.
class SharedFileTest : public ::testing::Test {
protected:
    fs::path file() const
    {
        return m_dir.path() / "quorvel_entries.json";
    }

    // Copies each entry into a new shared object. Lists passed to successive saves therefore share
    // no objects, and an unchanged entry can be recognised only by its values.
    static EntryList listOf(std::initializer_list<JsonEntry> entries)
    {
        EntryList list;
        for (const JsonEntry &e : entries)
            list.push_back(std::make_shared<JsonEntry>(e));
        return list;
    }

    // Parses the file directly instead of loading it through a service, so looking at the disk
    // does not alter what a service under test knows.
    static std::vector<std::string> labelsOnDisk(const fs::path &path)
    {
        return labels(parseEntriesFile(readFile(path)));
    }

    PinnedTimeZone m_zone;
    TempDir m_dir;
};

TEST_F(SharedFileTest, AWriteMergesWhatAnotherProgramWrote)
{
    StorageService first(file(), systemNow);
    StorageService second(file(), systemNow);
    ASSERT_TRUE(first.loadAll().entries.empty());
    ASSERT_TRUE(second.loadAll().entries.empty());

    const SaveOutcome one = first.saveAll(listOf({entry("a", "A", 1)}));
    EXPECT_FALSE(one.changedElsewhere);
    EXPECT_FALSE(one.merged);
    // The list lacks a, but this service has never seen a either, so a counts as added elsewhere
    // and is merged in behind the newer b.
    const SaveOutcome two = second.saveAll(listOf({entry("b", "B", 2)}));
    EXPECT_TRUE(two.changedElsewhere);
    ASSERT_TRUE(two.merged);
    EXPECT_EQ(labels(*two.merged), (std::vector<std::string>{"b:B", "a:A"}));

    // The first program, unaware of b, saves again: b stays.
    const SaveOutcome three = first.saveAll(listOf({entry("c", "C", 3), entry("a", "A", 1)}));
    EXPECT_TRUE(three.changedElsewhere);
    // b is dated 12:02 and so lands between c (12:03) and a (12:01).
    EXPECT_EQ(labelsOnDisk(file()), (std::vector<std::string>{"c:C", "b:B", "a:A"}));

    // Once it has taken b in, its own next write needs nothing from disk, and deleting b sticks.
    const SaveOutcome four = first.saveAll(listOf({entry("c", "C", 3), entry("b", "B", 2), entry("a", "A", 1)}));
    EXPECT_FALSE(four.changedElsewhere);
    EXPECT_FALSE(four.merged);
    (void)first.saveAll(listOf({entry("c", "C", 3), entry("a", "A", 1)}));
    // The service's previous list held b, so leaving it out now means a deletion and not that b is
    // unknown here.
    EXPECT_EQ(labelsOnDisk(file()), (std::vector<std::string>{"c:C", "a:A"}));
}

TEST_F(SharedFileTest, AHandEditOfAnEntryIsKeptAndATouchIsNoChange)
{
    writeFile(file(), entriesFileText(std::vector{entry("a", "A", 1), entry("b", "B", 0)}));
    StorageService storage(file(), systemNow);
    ASSERT_EQ(storage.loadAll().entries.size(), 2u);

    // Touched only: same bytes, another modification time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The pause before this write gives the file a later modification time. The bytes are equal,
    // so a service that judged by time alone would report a change here.
    writeFile(file(), readFile(file()));
    const SaveOutcome touched = storage.saveAll(listOf({entry("a", "A", 1), entry("b", "B", 0)}));
    EXPECT_FALSE(touched.changedElsewhere);

    // Renamed by hand while this program edits the other entry.
    writeFile(file(), entriesFileText(std::vector{entry("a", "A by hand", 1), entry("b", "B", 0)}));
    // All dates still match the base, so each name is compared with it: a changed only on disk, b
    // only in memory, and both edits survive.
    const SaveOutcome outcome = storage.saveAll(listOf({entry("a", "A", 1), entry("b", "B here", 0)}));
    EXPECT_TRUE(outcome.changedElsewhere);
    EXPECT_EQ(labelsOnDisk(file()), (std::vector<std::string>{"a:A by hand", "b:B here"}));
}

TEST_F(SharedFileTest, ReloadMergesWithoutWriting)
{
    StorageService mine(file(), systemNow);
    StorageService other(file(), systemNow);
    ASSERT_TRUE(mine.loadAll().entries.empty());
    ASSERT_TRUE(other.loadAll().entries.empty());
    const EntryList myList = listOf({entry("a", "A", 1)});
    (void)mine.saveAll(myList);
    EXPECT_FALSE(mine.reload(mine.snapshot(myList))); // its own write is no news

    (void)other.saveAll(listOf({entry("b", "B", 2)}));
    // Taken before the reload, to show afterwards that reloading left the file's bytes alone.
    const std::string written = readFile(file());
    const auto reloaded = mine.reload(mine.snapshot(myList));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(labels(*reloaded), (std::vector<std::string>{"b:B", "a:A"}));
    EXPECT_EQ(readFile(file()), written);
    // The list passed in still lacks b, yet the file is the same as at the last reload, so there
    // is nothing new to hand out.
    EXPECT_FALSE(mine.reload(mine.snapshot(myList)));

    // A write made from the list as it stood before the reload was taken in keeps b.
    (void)mine.saveAll(listOf({entry("c", "C", 3), entry("a", "A", 1)}));
    // If handing out the merged list had already counted as the caller holding b, this save would
    // have taken its absence for a deletion.
    EXPECT_EQ(labelsOnDisk(file()), (std::vector<std::string>{"c:C", "b:B", "a:A"}));
}

TEST_F(SharedFileTest, AFileMadeUnreadableElsewhereIsKeptAside)
{
    StorageService storage(file(), [] { return utcInstant(2024, 3, 5, 13, 7, 9); });
    ASSERT_TRUE(storage.loadAll().entries.empty());
    (void)storage.saveAll(listOf({entry("a", "A", 1)}));
    writeFile(file(), "[{ half an edit");
    // Text that cannot be parsed yields no list to merge. The reload gives nothing back, and the
    // next save is what moves the text aside.
    EXPECT_FALSE(storage.reload(storage.snapshot(listOf({entry("a", "A", 1)}))));
    const SaveOutcome outcome = storage.saveAll(listOf({entry("a", "A", 1)}));
    ASSERT_TRUE(outcome.keptUnreadableFile);
    EXPECT_EQ(readFile(*outcome.keptUnreadableFile), "[{ half an edit");
    EXPECT_EQ(labelsOnDisk(file()), (std::vector<std::string>{"a:A"}));
}

} // namespace
} // namespace quorvel
