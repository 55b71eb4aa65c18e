#pragma once
// Reading and writing the entries file: one JSON file rewritten in full after every change.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/entries/entry_time.h"
#include "core/entries/file_stamp.h"
#include "core/entries/json_entry.h"

namespace quorvel {

// A write that did not happen; what() names the file and the reason, ready for the user.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LoadResult {
    // Newest updated first; empty when the file is missing or cannot be read.
    EntryList entries;
    // Why an existing file could not be read (not JSON, wrong shape, bad date, I/O error). Such a
    // file is never overwritten: the next write keeps it aside first (see SaveOutcome).
    std::optional<std::string> problem;
};

// What a save writes: copies of the entries as they were when the save was made (cheap, the
// JSON texts are shared), numbered so that an older save never replaces a newer one on disk.
// Made by StorageService::snapshot(); a snapshot made any other way is never written.
struct EntriesSnapshot {
    std::vector<JsonEntry> entries;
    std::uint64_t sequence = 0;
};

struct SaveOutcome {
    // False when a later snapshot had already been written, so this one was dropped.
    bool written = false;
    // Set on the one write that moved an unreadable entries file aside: the kept file's path
    // (`<file name>.unreadable-<YYYYMMDD-HHMMSS>` in the same folder), for telling the user once.
    std::optional<std::filesystem::path> keptUnreadableFile;
    // Set when the file held entries that the snapshot does not (another program changed it, or
    // an earlier write merged): the list written instead, which merges both (mergeEntries).
    std::optional<std::vector<JsonEntry>> merged;
    // Another program changed the file since this one last read or wrote it.
    bool changedElsewhere = false;
    // Entries of the snapshot stored under a new id (old, new): another program had made an
    // entry with the same id in the same millisecond, and both are kept. The caller moves its
    // entry of the old id (unless that is already the other program's, as in `merged`) to the
    // new id with movedToId(); until a snapshot holds the new id, writes move it themselves.
    std::vector<std::pair<std::string, std::string>> renamedIds;
};

// The entries file at a path the caller chooses (the program passes <documents>/Quorvel/
// quorvel_entries.json). Only its user may read it: the file and its temporary files are made
// 0600 (a replaced file keeps the permissions it had), a folder made for it 0700. Programs
// writing the same file take turns through a lock beside it (file_lock.h), from the check for
// changes made elsewhere to the rename. Writes are atomic: the text goes to a temporary file in the same
// folder, is flushed to the disk and renamed over the old file, so a crash or a full disk never
// leaves a half-written file. A symbolic link stays a link (its target is replaced, in the
// target's folder); a read-only file is never replaced; loading removes the temporary files of
// saves that were killed.
//
// How the application state uses it:
//  1. Make one service per run and call loadAll() once, off the user-interface thread if it
//     likes. Until the loaded list has been taken over as the in-memory list, write nothing:
//     keep saves and deletes made meanwhile in a queue, apply them in order to the loaded list
//     when it arrives, and then write once. A write before the load would replace entries the
//     program has not read yet, and a load that finishes after a save would drop that save.
//     snapshot() refuses (std::logic_error) until a load has completed.
//  2. For every save or delete: change the in-memory list, call snapshot(list) on the thread
//     that owns the list, and run write(snapshot) where it likes (a worker thread). Writes may
//     overlap; the later snapshot always ends on disk. write() throws StorageError with a
//     reason for the user; the in-memory change stays.
//  3. When a write returns keptUnreadableFile, tell the user that the unreadable file was kept
//     under that name.
//  4. Before each write the file is compared with what this service last read or wrote (size,
//     modification time, then a hash of its bytes). When another program changed it, its entries
//     are merged with the snapshot's by id (mergeEntries) and the merge is written and returned
//     (SaveOutcome::merged): take the entries it adds or changes into the in-memory list. A file
//     changed into something unreadable is kept aside as at start.
//     When an entry made here has the id of a different entry made there at the same moment,
//     ours moves to the next free millisecond (SaveOutcome::renamedIds).
//  5. reload(snapshot) does the same without writing, for a file that changed while the program
//     was idle.
// All member functions are thread-safe.
class StorageService {
public:
    StorageService(std::filesystem::path file, Clock clock);

    StorageService(const StorageService &) = delete;
    StorageService &operator=(const StorageService &) = delete;

    [[nodiscard]] const std::filesystem::path &file() const
    {
        return m_file;
    }

    // Reads the file. Never throws for a missing or bad file: the result is then an empty list
    // (with the problem noted), and the file is left as it is.
    [[nodiscard]] LoadResult loadAll();

    // Copies the list for a later write. Throws std::logic_error before a load has completed.
    [[nodiscard]] EntriesSnapshot snapshot(const EntryList &entries);
    // Writes a snapshot: makes the folder (and any missing folder above it), keeps an unreadable
    // file aside once, then replaces the file atomically. Throws StorageError on failure.
    SaveOutcome write(const EntriesSnapshot &snapshot);
    // snapshot() and write() in one call.
    SaveOutcome saveAll(const EntryList &entries);
    // When another program changed the file since it was last read or written: its entries
    // merged with the snapshot's (see write()); none when it did not, or when the file can no
    // longer be read (the next write then keeps it aside). Writes nothing.
    [[nodiscard]] std::optional<std::vector<JsonEntry>> reload(const EntriesSnapshot &snapshot);

    // How long a write waits for another program's write of the same file (both hold the lock
    // beside it, see file_lock.h) before it fails with a StorageError. Five seconds unless set.
    void setLockPatience(std::chrono::milliseconds patience)
    {
        std::lock_guard lock(m_mutex);
        m_lockPatience = patience;
    }

private:
    [[nodiscard]] std::filesystem::path keepUnreadableAside(const std::filesystem::path &file);
    // `entries` with the moves of m_renamed that the caller has not taken in yet, each noted in
    // `renamed`; forgets the moves it has taken in.
    [[nodiscard]] std::vector<JsonEntry> followRenames(const std::vector<JsonEntry> &entries,
                                                       std::vector<std::pair<std::string, std::string>> &renamed);
    // The entries of `target` when its bytes differ from the known ones, none when they do not.
    // Throws when it cannot be read (StorageError) or interpreted (FormatError).
    [[nodiscard]] std::optional<std::vector<JsonEntry>> readIfChanged(const std::filesystem::path &target);
    // Remembers what the file holds after a read or write; `base` is the list the in-memory
    // entries are now made from.
    void remember(FileStamp stamp, std::vector<JsonEntry> onDisk, std::vector<JsonEntry> base, bool diskIsBase);

    std::filesystem::path m_file;
    Clock m_clock;
    std::chrono::milliseconds m_lockPatience{5000};
    std::mutex m_mutex; // one file operation at a time
    std::atomic<bool> m_loaded{false};
    std::atomic<std::uint64_t> m_nextSequence{1};
    std::uint64_t m_lastWritten = 0;                        // guarded by m_mutex
    bool m_unreadable = false;                              // guarded by m_mutex: the existing file could not be read
    std::optional<std::filesystem::path> m_keptNotReported; // guarded by m_mutex
    // Guarded by m_mutex: the file as last read or written, and the list the program's entries
    // were made from then (they differ after a merge).
    FileStamp m_known;
    std::vector<JsonEntry> m_onDisk;
    std::vector<JsonEntry> m_base;
    bool m_diskIsBase = true;
    // Guarded by m_mutex: ids this service moved (old -> new) that the caller's snapshots may
    // still hold under the old id.
    std::unordered_map<std::string, std::string> m_renamed;
};

} // namespace quorvel
