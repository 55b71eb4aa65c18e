// Two programs writing one entries file, and who may read it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <thread>

#include "core/entries/entries_file.h"
#include "core/entries/file_lock.h"
#include "core/entries/storage_service.h"
#include "entries_test_support.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::PinnedTimeZone;
using testing::readFile;
using testing::TempDir;
using testing::utcInstant;

// The mask drops the file type bits, so the result compares directly with modes such as 0600. A
// failed stat gives 0, which none of the expected modes equals, so a missing file fails the check.
unsigned permissionsOf(const fs::path &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// One writer: its own list, a new entry per save, what the saves merged taken in, as the
// program does. Every clock reads the same millisecond, so every new id is shared by both.
void saveInALoop(const fs::path &file, const std::string &who, int saves, std::set<std::string> &confirmed,
                 std::vector<std::string> &failures)
{
    const Instant now = utcInstant(2024, 3, 5, 13, 7, 9);
    StorageService storage(file, [now] { return now; });
    EntryList list = storage.loadAll().entries;
    for (int i = 0; i < saves; ++i) {
        const std::string name = who + "-" + std::to_string(i);
        // The arguments are evaluated before the insertion, so create() sees the list without the
        // new entry. The new entry goes to the front.
        list.insert(list.begin(), std::make_shared<JsonEntry>(JsonEntry::create(name, "{}", list, now)));
        try {
            const SaveOutcome outcome = storage.saveAll(list);
            // An empty merged leaves the list as it stands. Otherwise the list is rebuilt from it,
            // so the next save starts from the entries and ids that this save settled on.
            if (outcome.merged) {
                list.clear();
                for (const JsonEntry &entry : *outcome.merged)
                    list.push_back(std::make_shared<JsonEntry>(entry));
            }
            // Reached only when saveAll() did not throw. The name is recorded rather than the id,
            // because a merge may give the entry another id.
            confirmed.insert(name);
        } catch (const StorageError &error) {
            // Not confirmed (on a busy machine the other writer may keep the lock too long):
            // the entry stays in the list and goes with the next save.
            failures.push_back(error.what());
        }
    }
}

// Each thread has its own storage, name set and failure list, so the test needs no lock of its
// own. The results are read only after both joins.
TEST(EntriesWriters, TwoWritersInTheSameMillisecondLoseNoConfirmedSave)
{
    PinnedTimeZone zone;
    TempDir dir;
    const fs::path file = dir.path() / "quorvel_entries.json";
    constexpr int kSaves = 300;
    std::set<std::string> first;
    std::set<std::string> second;
    std::vector<std::string> failures;
    std::vector<std::string> otherFailures;
    std::thread a([&] { saveInALoop(file, "a", kSaves, first, failures); });
    std::thread b([&] { saveInALoop(file, "b", kSaves, second, otherFailures); });
    a.join();
    b.join();

    const auto onDisk = parseEntriesFile(readFile(file));
    std::set<std::string> names;
    std::set<std::string> ids;
    for (const JsonEntry &entry : onDisk) {
        names.insert(entry.name());
        ids.insert(entry.id());
    }
    // The set folds equal ids together, so a shared id makes it smaller than the list.
    EXPECT_EQ(ids.size(), onDisk.size()) << "two entries share an id";
    failures.insert(failures.end(), otherFailures.begin(), otherFailures.end());
    // Running out of patience for the lock is the one failure accepted here; any other message
    // fails the test.
    for (const std::string &failure : failures)
        EXPECT_NE(failure.find("another program kept it locked"), std::string::npos) << failure;
    // Each set holds at most 300 names, so a sum above 300 also proves that both writers had a
    // save confirmed. Without this, a run in which nearly every save timed out would pass.
    EXPECT_GT(first.size() + second.size(), 1u * kSaves);
    // Checked in this direction only: an entry whose save failed can still reach the file with a
    // later save, without its name being confirmed.
    for (const std::set<std::string> *confirmed : {&first, &second})
        for (const std::string &name : *confirmed)
            EXPECT_TRUE(names.contains(name)) << name << " was confirmed but is not in the file";
}

TEST(EntriesWriters, AMovedIdIsFollowedByWritesMadeBeforeTheCallerTookItIn)
{
    PinnedTimeZone zone;
    TempDir dir;
    const fs::path file = dir.path() / "quorvel_entries.json";
    const Instant now = utcInstant(2024, 3, 5, 13, 7, 9);
    // Both services load before either writes, so "here" has not read "theirs" when it makes its
    // first save.
    StorageService here(file, [now] { return now; });
    StorageService there(file, [now] { return now; });
    (void)here.loadAll();
    (void)there.loadAll();
    (void)there.saveAll({std::make_shared<JsonEntry>(JsonEntry::create("theirs", "{}", now))});

    // Made at the same instant as "theirs" and without a list to compare with, so both get the
    // same id and the save has to move one.
    const auto mine = std::make_shared<JsonEntry>(JsonEntry::create("mine", "{}", now));
    const SaveOutcome first = here.saveAll({mine});
    ASSERT_EQ(first.renamedIds.size(), 1u);
    // The pair starts with the old id. The caller's own object is not altered by the save, so
    // mine->id() still gives that old id afterwards.
    EXPECT_EQ(first.renamedIds[0].first, mine->id());
    // The caller writes again before it has taken the move in: still under the old id.
    const auto later = std::make_shared<JsonEntry>(JsonEntry::create("later", "{}", now + std::chrono::hours{1}));
    // "later" is an hour on and clashes with nothing, so the move reported must be the same single
    // one as before.
    const SaveOutcome second = here.saveAll({later, mine});
    EXPECT_EQ(second.renamedIds, first.renamedIds);
    std::set<std::string> names;
    std::set<std::string> ids;
    for (const JsonEntry &entry : parseEntriesFile(readFile(file))) {
        names.insert(entry.name());
        ids.insert(entry.id());
    }
    EXPECT_EQ(names, (std::set<std::string>{"later", "mine", "theirs"}));
    EXPECT_EQ(ids.size(), 3u);
    // Once it holds the new id, nothing moves any more.
    ASSERT_TRUE(second.merged);
    // Copies of the merged entries carry the new id. Saving them leaves nothing to rename or take
    // in, so merged stays empty.
    EntryList adopted;
    for (const JsonEntry &entry : *second.merged)
        adopted.push_back(std::make_shared<JsonEntry>(entry));
    const SaveOutcome third = here.saveAll(adopted);
    EXPECT_TRUE(third.renamedIds.empty());
    EXPECT_FALSE(third.merged);
}

TEST(EntriesWriters, AWriterThatCannotGetTheLockSaysSoAndKeepsTheFile)
{
    PinnedTimeZone zone;
    TempDir dir;
    const fs::path file = dir.path() / "quorvel_entries.json";
    StorageService storage(file, systemNow);
    (void)storage.loadAll();
    storage.saveAll({std::make_shared<JsonEntry>(JsonEntry::create("kept", "{}", systemNow()))});
    const std::string before = readFile(file);

    // The lock is free at this point, so zero patience is enough. Holding it here shuts out the
    // storage below, although both live in one process.
    auto other = FileLock::acquire(file, std::chrono::milliseconds{0});
    ASSERT_TRUE(other);
    EXPECT_TRUE(FileLock::isHeld(file));
    // Shortened only after the first save, to keep the wait brief. The value reappears in the
    // expected message as "50 ms".
    storage.setLockPatience(std::chrono::milliseconds{50});
    try {
        storage.saveAll({std::make_shared<JsonEntry>(JsonEntry::create("late", "{}", systemNow()))});
        FAIL() << "the write went through a held lock";
    } catch (const StorageError &error) {
        EXPECT_EQ(std::string(error.what()), "Could not write the entries file " + file.string() +
                                                 ": another program kept it locked for more than 50 ms");
    }
    EXPECT_EQ(readFile(file), before);
    // Resetting the handle releases the lock, and the same storage must then be able to save
    // without loading again.
    other.reset();
    EXPECT_FALSE(FileLock::isHeld(file));
    EXPECT_NO_THROW(storage.saveAll({std::make_shared<JsonEntry>(JsonEntry::create("late", "{}", systemNow()))}));
}

TEST(EntriesWriters, OnlyTheUserReadsTheEntriesAndStricterPermissionsStay)
{
    PinnedTimeZone zone;
    TempDir dir;
    const fs::path folder = dir.path() / "Documents" / "Quorvel";
    const fs::path file = folder / "quorvel_entries.json";
    // Under this mask, default creation modes would give 0755 for folders and 0644 for files, so
    // the 0700 and 0600 below must be set deliberately. The mask belongs to the whole process,
    // hence the restore at the end.
    const mode_t oldMask = ::umask(022);
    StorageService storage(file, systemNow);
    (void)storage.loadAll();
    storage.saveAll({std::make_shared<JsonEntry>(JsonEntry::create("one", "{}", systemNow()))});
    EXPECT_EQ(permissionsOf(folder), 0700u);
    EXPECT_EQ(permissionsOf(file), 0600u);
    EXPECT_EQ(permissionsOf(lockFileFor(file)), 0600u);

    // Permissions the user chose are theirs: a replaced file keeps its own, a folder is left.
    ::chmod(file.c_str(), 0200 | 0400 | 0040);
    ::chmod(folder.c_str(), 0750);
    storage.saveAll({std::make_shared<JsonEntry>(JsonEntry::create("two", "{}", systemNow()))});
    // The three bits set above add up to 0640. The group's read bit must survive the replacement
    // instead of falling back to 0600.
    EXPECT_EQ(permissionsOf(file), 0640u);
    EXPECT_EQ(permissionsOf(folder), 0750u);
    ::umask(oldMask);
}

} // namespace
} // namespace quorvel
