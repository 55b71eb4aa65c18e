/*
 * Runs StorageService against real files in a temporary folder and checks what remains on disk
 * after normal, failed and killed saves. The tests load first and then save, either in one step
 * with saveAll or with snapshot and write where the order of writes matters. File contents are
 * mostly compared as whole texts with entriesFileText, and a listing of the folder reveals
 * temporary files left over or unreadable files kept aside. A fixed clock and time zone make names
 * built from the time predictable. Some tests fork or change limits of the whole process, so they
 * depend on POSIX.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

#include "core/entries/entries_file.h"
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

// Gives each test its own temporary folder but does not create the entries folder inside it. The
// first-start test needs that folder to be missing; tests that place files there themselves create
// it first.
class StorageServiceTest : public ::testing::Test {
protected:
    fs::path folder() const
    {
        return m_dir.path() / "Documents" / "Quorvel";
    }
    fs::path file() const
    {
        return folder() / "quorvel_entries.json";
    }
    Clock clock() const
    {
        // 13:07:09 UTC is 14:07:09 in the pinned zone, where summer time has not begun on 5 March.
        // Hence the "-20240305-140709" in the names of kept files.
        return [] { return utcInstant(2024, 3, 5, 13, 7, 9); };
    }

    static std::shared_ptr<JsonEntry> entry(const std::string &name, Instant at, std::string rawJson = "{}")
    {
        return std::make_shared<JsonEntry>(JsonEntry::create(name, std::move(rawJson), at));
    }

    // Names of the files in the entries folder, sorted; the writers' lock file left out.
    std::vector<std::string> filesInFolder() const
    {
        // The folder must exist, as the directory iterator throws otherwise. Only the last
        // extension is compared: "quorvel_entries.json.lock" is left out, while a kept file ending
        // in ".unreadable-20240305-140709" is listed. Iteration order is unspecified, so tests
        // could not compare the names without the sort.
        std::vector<std::string> names;
        for (const auto &item : fs::directory_iterator(folder()))
            if (item.path().extension() != ".lock")
                names.push_back(item.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    // Kept files are named in local time, so without a pinned zone the expected names would depend
    // on the machine.
    PinnedTimeZone m_zone;
    TempDir m_dir;
};

TEST_F(StorageServiceTest, FirstStartHasNoEntriesAndTheFirstSaveMakesFolderAndFile)
{
    StorageService storage(file(), clock());
    const LoadResult loaded = storage.loadAll();
    EXPECT_TRUE(loaded.entries.empty());
    EXPECT_FALSE(loaded.problem);
    // Loading must have no side effect: a program that is only opened leaves no folder behind.
    EXPECT_FALSE(fs::exists(folder()));

    const EntryList entries = {entry("a", utcInstant(2024, 1, 1))};
    const SaveOutcome outcome = storage.saveAll(entries);
    EXPECT_TRUE(outcome.written);
    EXPECT_FALSE(outcome.keptUnreadableFile);
    EXPECT_EQ(readFile(file()), entriesFileText(entries));
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"quorvel_entries.json"}); // no temporary file left

    // Saving no entries still writes a valid JSON array, so the next load finds a readable file.
    EXPECT_FALSE(storage.saveAll({}).keptUnreadableFile);
    EXPECT_EQ(readFile(file()), "[]");
}

TEST_F(StorageServiceTest, LoadGivesNewestUpdatedFirstAndSavesKeepEditsInPlace)
{
    // Written in creation order, oldest first.
    const EntryList created = {entry("old", utcInstant(2024, 1, 1)), entry("mid", utcInstant(2024, 2, 1)),
                               entry("new", utcInstant(2024, 3, 1))};
    // The file is written without the service so that its order is known to be oldest first, and
    // the newest-first order after loading can only come from the load.
    fs::create_directories(folder());
    writeFile(file(), entriesFileText(created));

    StorageService storage(file(), clock());
    LoadResult loaded = storage.loadAll();
    ASSERT_EQ(loaded.entries.size(), 3u);
    EXPECT_EQ(loaded.entries[0]->name(), "new");
    EXPECT_EQ(loaded.entries[2]->name(), "old");

    // A reference into the loaded list, so the edits below change the very entry that is saved.
    // `before` has to be a copy, or it would change along with it.
    JsonEntry &mid = *loaded.entries[1];
    const JsonEntry before = mid;
    mid.setName("mid, renamed");
    mid.setRawJson("[\n  2\n]");
    (void)storage.saveAll(loaded.entries);

    // A second service reads everything back from disk, so the checks below do not see the objects
    // edited above.
    StorageService again(file(), clock());
    const LoadResult reread = again.loadAll();
    ASSERT_EQ(reread.entries.size(), 3u);
    // The edit leaves the update date alone, so the entry is still in the middle after sorting.
    // With a newer date it would have moved to the front.
    const JsonEntry &edited = *reread.entries[1];
    EXPECT_EQ(edited.name(), "mid, renamed");
    EXPECT_EQ(edited.rawJson(), "[\n  2\n]");
    EXPECT_EQ(edited.id(), before.id());
    EXPECT_EQ(edited.createdAt(), before.createdAt());
    EXPECT_EQ(edited.updatedAt(), before.updatedAt());
}

TEST_F(StorageServiceTest, AnUnreadableFileIsKeptAsideOnceBeforeTheFirstWrite)
{
    const std::string valid = entriesFileText(EntryList{entry("x", utcInstant(2024, 1, 1))});
    // The texts fail at different levels: no JSON at all, an object where an array belongs, a
    // valid file cut in half, an entry with nothing but an id, and a string with broken UTF-8,
    // where byte C3 is not followed by a continuation byte.
    for (const std::string &bad :
         {std::string("not json"), std::string("{}"), std::string(""), valid.substr(0, valid.size() / 2),
          std::string("[{\"id\": \"1\"}]"), std::string("[\"\xC3\x28\"]")}) {
        SCOPED_TRACE(bad);
        // The clock stands still, so each round produces the same kept name. A file left from the
        // round before would push this one to a name with a suffix.
        fs::remove_all(folder());
        fs::create_directories(folder());
        writeFile(file(), bad);

        StorageService storage(file(), clock());
        const LoadResult loaded = storage.loadAll();
        EXPECT_TRUE(loaded.entries.empty());
        EXPECT_TRUE(loaded.problem);
        EXPECT_EQ(readFile(file()), bad); // loading leaves it alone

        const EntryList entries = {entry("fresh", utcInstant(2024, 3, 1))};
        const SaveOutcome first = storage.saveAll(entries);
        const fs::path kept = folder() / "quorvel_entries.json.unreadable-20240305-140709";
        EXPECT_EQ(first.keptUnreadableFile, kept);
        EXPECT_EQ(readFile(kept), bad);
        EXPECT_EQ(readFile(file()), entriesFileText(entries));

        // The file now holds what this service wrote itself, so a second save has nothing to set
        // aside and the folder keeps exactly two files.
        EXPECT_FALSE(storage.saveAll(entries).keptUnreadableFile);
        EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"quorvel_entries.json",
                                                             "quorvel_entries.json.unreadable-20240305-140709"}));
    }
}

TEST_F(StorageServiceTest, KeptFilesNeverReplaceEarlierKeptFiles)
{
    fs::create_directories(folder());
    const fs::path earlier = folder() / "quorvel_entries.json.unreadable-20240305-140709";
    writeFile(earlier, "earlier");
    writeFile(file(), "later");
    StorageService storage(file(), clock());
    (void)storage.loadAll();
    // The clock yields the name that is already taken, so the new file gets "-2" at its end and
    // the earlier one keeps its content.
    EXPECT_EQ(storage.saveAll({}).keptUnreadableFile, fs::path(earlier.string() + "-2"));
    EXPECT_EQ(readFile(earlier), "earlier");
    EXPECT_EQ(readFile(earlier.string() + "-2"), "later");
}

TEST_F(StorageServiceTest, APathThatIsAFolderIsKeptAsideToo)
{
    // Makes a directory, and not an empty one, at the path of the entries file. A rename cannot
    // put a file in its place, so the directory has to be moved away before the list can be
    // written.
    fs::create_directories(file() / "inside");
    StorageService storage(file(), clock());
    EXPECT_TRUE(storage.loadAll().problem);
    EXPECT_TRUE(storage.saveAll({}).keptUnreadableFile);
    EXPECT_EQ(readFile(file()), "[]");
}

TEST_F(StorageServiceTest, WritingBeforeTheLoadIsRefused)
{
    StorageService storage(file(), clock());
    // The required order is loadAll, snapshot, write. Breaking it is a programming mistake,
    // reported as std::logic_error and not as the StorageError used for failed writes.
    EXPECT_THROW((void)storage.snapshot({}), std::logic_error);
}

TEST_F(StorageServiceTest, ALaterSnapshotIsNeverReplacedByAnEarlierOne)
{
    StorageService storage(file(), clock());
    (void)storage.loadAll();
    EntryList entries = {entry("one", utcInstant(2024, 1, 1))};
    // A snapshot holds the list as it is at this moment; the entry inserted below reaches only the
    // later one.
    const EntriesSnapshot earlier = storage.snapshot(entries);
    entries.insert(entries.begin(), entry("two", utcInstant(2024, 1, 2)));
    const EntriesSnapshot later = storage.snapshot(entries);

    EXPECT_TRUE(storage.write(later).written);
    // Being refused is no error: write returns normally, with `written` false, and the newer list
    // stays in the file.
    EXPECT_FALSE(storage.write(earlier).written);
    EXPECT_EQ(readFile(file()), entriesFileText(entries));

    // Overlapping writes from threads end the same way.
    for (int round = 0; round < 20; ++round) {
        entries.push_back(entry("more", utcInstant(2024, 1, 3)));
        const EntriesSnapshot a = storage.snapshot(entries);
        entries.push_back(entry("most", utcInstant(2024, 1, 4)));
        const EntriesSnapshot b = storage.snapshot(entries);
        // Both orders must end with b's list: if a comes first, b replaces it, and if b comes
        // first, a is refused. Capturing by reference is sound because the thread is joined before
        // b goes out of scope.
        std::thread second([&] { (void)storage.write(b); });
        (void)storage.write(a);
        second.join();
        EXPECT_EQ(readFile(file()), entriesFileText(entries));
    }
}

TEST_F(StorageServiceTest, FailedWritesAreReportedWithTheReason)
{
    // The folder cannot be made: a file stands where it should be.
    fs::create_directories(m_dir.path() / "Documents");
    writeFile(m_dir.path() / "Documents" / "Quorvel", "in the way");
    StorageService blocked(file(), clock());
    (void)blocked.loadAll();
    // Catching the error by hand allows its whole text to be checked. ADD_FAILURE covers the case
    // where nothing is thrown, which would otherwise pass unnoticed.
    try {
        (void)blocked.saveAll({});
        ADD_FAILURE() << "no error";
    } catch (const StorageError &error) {
        EXPECT_EQ(std::string(error.what()), "Could not create the folder " + folder().string() + ": Not a directory");
    }
}

TEST_F(StorageServiceTest, AFullDiskLeavesTheOldFileWhole)
{
    StorageService storage(file(), clock());
    (void)storage.loadAll();
    const EntryList small = {entry("small", utcInstant(2024, 1, 1))};
    (void)storage.saveAll(small);
    const std::string before = readFile(file());

    // A file size limit makes the write fail part way, as a full disk would.
    const EntryList large = {entry("large", utcInstant(2024, 1, 2), std::string(1 << 20, 'x'))};
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with "File too large" instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // Only the soft limit is lowered, so the old value can be set again without special rights. 64
    // KiB leaves room for the small list, while the large one has a text of 1 MiB and fails on the
    // way.
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The message is kept for later so that the limit and the signal handler are restored before
    // any check runs.
    std::string message;
    try {
        (void)storage.saveAll(large);
    } catch (const StorageError &error) {
        message = error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, "Could not write the entries file " + file().string() + ": File too large");
    // An interrupted write reaches only the temporary file, so the old text is unchanged. The
    // listing below shows that the partial file was removed as well.
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"quorvel_entries.json"});
    // The next write goes through.
    EXPECT_TRUE(storage.saveAll(large).written);
    EXPECT_EQ(readFile(file()), entriesFileText(large));
}

// Saves killed part way left their temporary files behind for good (81 files after 220 kills).
TEST_F(StorageServiceTest, LoadingRemovesTheTemporaryFilesOfDeadProcesses)
{
    // A child that exits at once and is waited for supplies a process id that no longer belongs to
    // a running process. It leaves with _exit so that it does not run the exit handlers or flush
    // the output buffers inherited from the test program.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string name = file().filename().string();
    fs::create_directories(folder());
    // Temporary names end in the writer's process id and a number. Only the first two should go;
    // the others each miss one condition: the process is still running (this one, and process 1),
    // the id is not a number, or the name belongs to another file.
    for (const std::string &other :
         {name + ".tmp-" + std::to_string(dead) + "-0", name + ".tmp-" + std::to_string(dead) + "-7",
          name + ".tmp-" + std::to_string(::getpid()) + "-0", name + ".tmp-1-0", name + ".tmp-x-0",
          "other.json.tmp-" + std::to_string(dead) + "-0"})
        writeFile(folder() / other, "partial");

    StorageService storage(file(), clock());
    (void)storage.loadAll();
    // This process's own file and the running init's stay, as do names of other files.
    std::vector<std::string> kept{"other.json.tmp-" + std::to_string(dead) + "-0",
                                  name + ".tmp-" + std::to_string(::getpid()) + "-0", name + ".tmp-1-0",
                                  name + ".tmp-x-0"};
    std::ranges::sort(kept);
    EXPECT_EQ(filesInFolder(), kept);
}

// A process killed at any moment of a large save leaves the old list or the new one, never a
// mixture or a broken file.
TEST_F(StorageServiceTest, AKilledSaveLeavesTheOldOrTheNewList)
{
    EntryList lists[2];
    // The lists differ greatly in size: the first has over 1.6 million characters of entry text,
    // the second only a few per entry. A mixture or a cut-off file can therefore equal neither
    // expected text.
    for (int i = 0; i < 400; ++i) {
        lists[0].push_back(entry("a" + std::to_string(i), utcInstant(2024, 1, 1), "[" + std::string(4000, '1') + "]"));
        lists[1].push_back(
            entry("b" + std::to_string(i), utcInstant(2024, 1, 2), "{\"k\": " + std::to_string(i) + "}"));
    }
    const std::string texts[2] = {entriesFileText(lists[0]), entriesFileText(lists[1])};
    {
        // Puts a complete list in place first, so a writer killed before its first save is done
        // still leaves something valid to compare.
        StorageService first(file(), clock());
        (void)first.loadAll();
        (void)first.saveAll(lists[0]);
    }
    for (int kill = 0; kill < 12; ++kill) {
        const pid_t writer = ::fork();
        // The child saves the two lists in turn without end and never returns into the test
        // framework; only the kill below stops it.
        if (writer == 0) {
            StorageService storage(file(), clock());
            (void)storage.loadAll();
            for (int n = 0;; ++n)
                (void)storage.saveAll(lists[n % 2]);
        }
        // The wait grows from 15 to 92 ms over the twelve rounds, so the kills fall at different
        // moments of a save. The file is read only after waitpid, when the writer is certainly
        // gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(15 + 7 * kill));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        const std::string text = readFile(file());
        EXPECT_TRUE(text == texts[0] || text == texts[1]) << "after kill " << kill << ": " << text.size() << " bytes";
    }
    StorageService after(file(), clock());
    EXPECT_FALSE(after.loadAll().problem);
    // Killed writers may leave temporary files. The load just above has cleared them, and no
    // unreadable file was set aside.
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"quorvel_entries.json"});
}

TEST_F(StorageServiceTest, ALinkedFileStaysALinkAndItsTargetIsWritten)
{
    const fs::path elsewhere = m_dir.path() / "synced";
    fs::create_directories(elsewhere);
    fs::create_directories(folder());
    const EntryList entries = {entry("linked", utcInstant(2024, 1, 1))};
    // The second round has a link that points to nothing. Loading treats it like a first start,
    // without a problem, and saving creates the target.
    for (const bool targetExists : {true, false}) {
        fs::remove(elsewhere / "entries.json");
        // Removing a link takes away the link itself and not its target, and removing a missing
        // file is no error, so both calls also work in the first round.
        fs::remove(file());
        if (targetExists)
            writeFile(elsewhere / "entries.json", "[]");
        // The relative target is resolved from the folder holding the link: two levels up from
        // Documents/Quorvel is the temporary folder, where "synced" lies.
        fs::create_symlink(fs::path("..") / ".." / "synced" / "entries.json", file());

        StorageService storage(file(), clock());
        EXPECT_FALSE(storage.loadAll().problem);
        EXPECT_TRUE(storage.saveAll(entries).written);
        // Renaming a new file onto the link's own path would have turned it into a regular file
        // and left the target with its old text.
        EXPECT_TRUE(fs::is_symlink(file()));
        EXPECT_EQ(readFile(elsewhere / "entries.json"), entriesFileText(entries));
        EXPECT_EQ(filesInFolder(), std::vector<std::string>{"quorvel_entries.json"});
        // Beside the target: the file and the writers' lock file.
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 2);
        // The lock is named after the target and lies beside it, not beside the link.
        EXPECT_TRUE(fs::exists(elsewhere / "entries.json.lock"));
    }
}

TEST_F(StorageServiceTest, AReadOnlyFileIsNotReplaced)
{
    fs::create_directories(folder());
    const std::string before = entriesFileText(EntryList{entry("kept", utcInstant(2024, 1, 1))});
    writeFile(file(), before);
    // Renaming over a file needs write access to its folder only, so these permissions alone would
    // not stop a replacement. The service has to look at them itself, which is why the message has
    // its own wording.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    StorageService storage(file(), clock());
    (void)storage.loadAll();
    try {
        (void)storage.saveAll({});
        ADD_FAILURE() << "no error";
    } catch (const StorageError &error) {
        EXPECT_EQ(std::string(error.what()),
                  "Could not write the entries file " + file().string() + ": the file is read-only");
    }
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"quorvel_entries.json"});
}

} // namespace
} // namespace quorvel
