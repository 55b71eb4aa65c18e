#include "core/entries/storage_service.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/entries/entries_file.h"
#include "core/entries/entries_merge.h"
#include "core/entries/file_lock.h"
#include "core/entries/file_replacement.h"
#include "core/format_error.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

std::string reason(int error)
{
    return std::strerror(error);
}

// Closes the descriptor and removes the temporary file unless the write went through.
class TempFile {
public:
    TempFile(int fd, fs::path path) : m_fd(fd), m_path(std::move(path)) {}
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    ~TempFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed)
            ::unlink(m_path.c_str());
    }

    int fd() const
    {
        return m_fd;
    }
    const fs::path &path() const
    {
        return m_path;
    }
    // Closes the descriptor; the error number of a failed close, or 0.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }
    void commit()
    {
        m_committed = true;
    }

private:
    int m_fd;
    fs::path m_path;
    bool m_committed = false;
};

std::string readWholeFile(const fs::path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw StorageError("cannot be opened: " + reason(errno));
    std::string text;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            throw StorageError("cannot be read: " + reason(error));
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Writes the text of `entries` beside `target` and renames it over `target`, so the file holds
// either the old or the new text whatever happens on the way. `shown` is the file's name for
// messages (the path the user knows, which may be a link to `target`).
// Returns what the file looks like afterwards.
FileStamp replaceAtomically(const fs::path &target, const fs::path &shown, std::span<const JsonEntry> entries)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string failure = "Could not write the entries file " + shown.string() + ": ";
    if (isReadOnlyFile(target))
        throw StorageError(failure + "the file is read-only");

    int fd = -1;
    fs::path tempPath;
    for (int attempt = 0; fd < 0; ++attempt) {
        tempPath = temporaryFileFor(folder / target.filename(), ::getpid(), attempt);
        // Only the user reads saved documents; an existing file's own permissions follow below.
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && (errno != EEXIST || attempt >= 100))
            throw StorageError(failure + reason(errno));
    }
    TempFile temp(fd, tempPath);
    // Held while it is written, so that another program's clean-up leaves it alone.
    ::flock(temp.fd(), LOCK_EX | LOCK_NB);

    // Keep the permissions the user gave the old file.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(temp.fd(), old.st_mode & 07777);

    ContentHash hash;
    writeEntriesFile(entries, [&](std::string_view piece) {
        hash.add(piece);
        if (!writeAll(temp.fd(), piece))
            throw StorageError(failure + reason(errno));
    });
    if (::fsync(temp.fd()) != 0)
        throw StorageError(failure + reason(errno));
    if (const int error = temp.close())
        throw StorageError(failure + reason(error));
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        throw StorageError(failure + reason(errno));
    temp.commit();

    // Make the rename itself durable; a folder that cannot be synced is no reason to fail.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    FileStamp stamp = metadataOf(target);
    stamp.hash = hash.value();
    return stamp;
}

FileStamp stampOfText(const fs::path &path, std::string_view text)
{
    FileStamp stamp = metadataOf(path);
    stamp.exists = true;
    stamp.size = text.size();
    ContentHash hash;
    hash.add(text);
    stamp.hash = hash.value();
    return stamp;
}

std::string durationText(std::chrono::milliseconds span)
{
    if (span.count() % 1000 == 0)
        return std::to_string(span.count() / 1000) + " s";
    return std::to_string(span.count()) + " ms";
}

// Makes the entries folder (only the user may look into it) and any missing folder above it.
void makeFolder(const fs::path &folder)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
        return;
    if (folder.has_parent_path() && folder.parent_path() != folder)
        fs::create_directories(folder.parent_path(), error);
    if (!error && ::mkdir(folder.c_str(), 0700) != 0)
        error = std::error_code(errno == EEXIST && !fs::is_directory(folder) ? ENOTDIR : errno,
                                std::generic_category());
    if (error == std::errc::file_exists)
        error.clear(); // made by another program meanwhile
    if (error)
        throw StorageError("Could not create the folder " + folder.string() + ": " + error.message());
}

std::string stampOf(Instant now)
{
    const std::string iso = EntryDateTime::localAt(now).toString(); // 2024-03-05T14:07:09.123
    std::string stamp;
    for (const char c : iso.substr(0, 19))
        if (c != '-' && c != ':')
            stamp += c == 'T' ? '-' : c;
    return stamp; // 20240305-140709
}

} // namespace

StorageService::StorageService(fs::path file, Clock clock) : m_file(std::move(file)), m_clock(std::move(clock)) {}

LoadResult StorageService::loadAll()
{
    std::lock_guard lock(m_mutex);
    LoadResult result;
    m_unreadable = false;
    // Saves that were killed leave their temporary files; nothing else removes them.
    try {
        removeStaleTemporaryFiles(m_file);
        if (const fs::path target = linkTarget(m_file); target != m_file)
            removeStaleTemporaryFiles(target);
    } catch (const std::exception &) {
        // A loop of links: the load below reports it.
    }
    std::error_code error;
    // A link to a file not made yet counts as no file.
    const auto status = fs::status(m_file, error);
    if (status.type() == fs::file_type::not_found) {
        remember({}, {}, {}, true);
        m_loaded = true;
        return result;
    }
    try {
        if (error)
            throw StorageError("cannot be examined: " + error.message());
        const std::string text = readWholeFile(m_file);
        const FileStamp stamp = stampOfText(m_file, text);
        m_known = stamp; // an unreadable file is compared with these bytes too
        auto entries = parseEntriesFile(text);
        result.entries.reserve(entries.size());
        for (const auto &entry : entries)
            result.entries.push_back(std::make_shared<JsonEntry>(entry));
        sortNewestFirst(result.entries);
        std::vector<JsonEntry> loaded;
        loaded.reserve(result.entries.size());
        for (const auto &entry : result.entries)
            loaded.push_back(*entry);
        remember(stamp, loaded, loaded, true);
    } catch (const std::exception &failure) {
        result.entries.clear();
        result.problem = failure.what();
        m_unreadable = true;
    }
    m_loaded = true;
    return result;
}

EntriesSnapshot StorageService::snapshot(const EntryList &entries)
{
    if (!m_loaded)
        throw std::logic_error("the entries file must be loaded before it is written");
    EntriesSnapshot snapshot;
    snapshot.entries.reserve(entries.size());
    for (const auto &entry : entries)
        snapshot.entries.push_back(*entry);
    snapshot.sequence = m_nextSequence++;
    return snapshot;
}

SaveOutcome StorageService::write(const EntriesSnapshot &snapshot)
{
    std::lock_guard lock(m_mutex);
    if (snapshot.sequence <= m_lastWritten)
        return {};
    if (const fs::path folder = m_file.parent_path(); !folder.empty())
        makeFolder(folder);
    // A link is kept: its target is what gets replaced, in the target's folder.
    fs::path target;
    try {
        target = linkTarget(m_file);
    } catch (const std::exception &failure) {
        throw StorageError("Could not write the entries file " + m_file.string() + ": " + failure.what());
    }
    // Another writer of the file waits from here to the rename, so that none of the two writes
    // over entries it has not read.
    std::optional<FileLock> held = FileLock::acquire(target, m_lockPatience);
    if (!held) {
        const int error = errno;
        throw StorageError("Could not write the entries file " + m_file.string() + ": " +
                           (error == EWOULDBLOCK ? "another program kept it locked for more than " + durationText(m_lockPatience)
                                                 : "its lock file cannot be opened: " + reason(error)));
    }
    // Another program may have changed the file since it was last read or written.
    std::optional<std::vector<JsonEntry>> changed;
    try {
        changed = readIfChanged(target);
        if (changed)
            m_unreadable = false; // it reads again (a hand edit mended it)
    } catch (const FormatError &) {
        m_unreadable = true; // changed into something unreadable: kept aside below
    } catch (const StorageError &failure) {
        // What cannot be read is not written over, unless it was unreadable from the start.
        if (!m_unreadable)
            throw StorageError("Could not write the entries file " + m_file.string() + ": it " + failure.what());
    }
    if (m_unreadable) {
        std::error_code error;
        if (fs::symlink_status(target, error).type() != fs::file_type::not_found)
            m_keptNotReported = keepUnreadableAside(target);
        m_unreadable = false;
        changed.reset();
        remember({}, {}, m_base, false);
    }
    SaveOutcome outcome;
    std::vector<JsonEntry> ours = followRenames(snapshot.entries, outcome.renamedIds);
    std::span<const JsonEntry> list = snapshot.entries;
    std::vector<JsonEntry> merged;
    if (changed || !m_diskIsBase || !outcome.renamedIds.empty()) {
        if (changed) {
            // Entries made here and there in the same millisecond share an id: ours moves on.
            std::vector<JsonEntry> separated = separateSharedIds(*changed, ours, m_base, m_onDisk);
            for (std::size_t i = 0; i < separated.size(); ++i) {
                if (separated[i].id() != ours[i].id()) {
                    m_renamed[ours[i].id()] = separated[i].id();
                    outcome.renamedIds.emplace_back(ours[i].id(), separated[i].id());
                }
            }
            ours = std::move(separated);
        }
        merged = mergeEntries(changed ? *changed : m_onDisk, ours, m_base);
        outcome.changedElsewhere = changed.has_value();
        if (merged != snapshot.entries) {
            outcome.merged = merged;
            list = merged;
        }
    }
    const FileStamp stamp = replaceAtomically(target, m_file, list);
    remember(stamp, std::vector<JsonEntry>(list.begin(), list.end()), std::move(ours), !outcome.merged);
    m_lastWritten = snapshot.sequence;
    outcome.written = true;
    outcome.keptUnreadableFile = std::exchange(m_keptNotReported, std::nullopt);
    return outcome;
}

std::optional<std::vector<JsonEntry>> StorageService::reload(const EntriesSnapshot &snapshot)
{
    std::lock_guard lock(m_mutex);
    if (snapshot.sequence <= m_lastWritten)
        return std::nullopt; // a later list is on disk already
    std::optional<std::vector<JsonEntry>> changed;
    try {
        changed = readIfChanged(linkTarget(m_file));
    } catch (const FormatError &) {
        m_unreadable = true; // the next write keeps it aside
        return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt; // the next write tries again and tells
    }
    if (!changed)
        return std::nullopt;
    m_unreadable = false;
    std::vector<JsonEntry> merged = mergeEntries(*changed, snapshot.entries, m_base);
    const bool diskIsBase = *changed == snapshot.entries;
    remember(m_known, std::move(*changed), snapshot.entries, diskIsBase);
    if (merged == snapshot.entries)
        return std::nullopt;
    return merged;
}

std::vector<JsonEntry> StorageService::followRenames(const std::vector<JsonEntry> &entries,
                                                    std::vector<std::pair<std::string, std::string>> &renamed)
{
    std::vector<JsonEntry> result = entries;
    if (m_renamed.empty())
        return result;
    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < result.size(); ++i)
        at.emplace(result[i].id(), i);
    for (auto it = m_renamed.begin(); it != m_renamed.end();) {
        const auto from = at.find(it->first);
        // Gone, or the caller holds the new id: it has taken the move in.
        if (from == at.end() || at.contains(it->second)) {
            it = m_renamed.erase(it);
            continue;
        }
        result[from->second] = movedToId(result[from->second], it->second);
        renamed.emplace_back(it->first, it->second);
        ++it;
    }
    return result;
}

std::optional<std::vector<JsonEntry>> StorageService::readIfChanged(const fs::path &target)
{
    const FileStamp now = metadataOf(target);
    if (now.sameMetadata(m_known))
        return std::nullopt;
    if (!now.exists) {
        m_known = now;
        return std::vector<JsonEntry>(); // removed: nothing on disk to keep
    }
    const std::string text = readWholeFile(target);
    const FileStamp read = stampOfText(target, text);
    if (m_known.exists && read.size == m_known.size && read.hash == m_known.hash) {
        m_known = read; // touched, not changed
        return std::nullopt;
    }
    std::vector<JsonEntry> entries = parseEntriesFile(text);
    m_known = read;
    return entries;
}

void StorageService::remember(FileStamp stamp, std::vector<JsonEntry> onDisk, std::vector<JsonEntry> base,
                              bool diskIsBase)
{
    m_known = stamp;
    m_onDisk = std::move(onDisk);
    m_base = std::move(base);
    m_diskIsBase = diskIsBase;
}

SaveOutcome StorageService::saveAll(const EntryList &entries)
{
    return write(snapshot(entries));
}

fs::path StorageService::keepUnreadableAside(const fs::path &file)
{
    const std::string base = file.filename().string() + ".unreadable-" + stampOf(m_clock());
    fs::path kept = file.parent_path() / base;
    std::error_code error;
    for (int n = 2; fs::symlink_status(kept, error).type() != fs::file_type::not_found; ++n)
        kept = file.parent_path() / (base + "-" + std::to_string(n));
    fs::rename(file, kept, error);
    if (error)
        throw StorageError("Could not keep the unreadable entries file " + m_file.string() + " aside as " +
                           kept.filename().string() + ": " + error.message());
    return kept;
}

} // namespace quorvel
