/*
 * Supports replacing a file by renaming a temporary one over it. linkTarget() finds the real file,
 * temporaryFileFor() names a file beside it, and removeStaleTemporaryFiles() later reads the
 * process id back out of such names to decide what may go. The name format is thus shared by
 * temporaryFileFor() and writerOf(), and must change in both together.
 */
#include "core/entries/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <stdexcept>

namespace quorvel {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40; // as the kernel allows when it follows links itself

// The process id in "<name>.tmp-<pid>-<attempt>", or -1 when `fileName` is not such a name.
long writerOf(const std::string &fileName, const std::string &targetName)
{
    // The whole name has to match, so that similar files are left alone: for "a.json",
    // "a.json.tmp-12-3" gives 12, but "a.json.tmp-12" and "a.json.tmp-12-3.bak" give -1.
    const std::string prefix = targetName + ".tmp-";
    if (!fileName.starts_with(prefix))
        return -1;
    const std::string_view rest = std::string_view(fileName).substr(prefix.size());
    long pid = -1;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (error != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-')
        return -1;
    int attempt = 0;
    const auto [attemptEnd, attemptError] = std::from_chars(end + 1, rest.data() + rest.size(), attempt);
    if (attemptError != std::errc() || attemptEnd != rest.data() + rest.size())
        return -1;
    return pid;
}

// Whether a process holds a lock on the file at `path`.
bool isLocked(const fs::path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    // An exclusive request fails against shared locks too, so either kind counts. If it succeeds,
    // closing the descriptor gives the lock up again.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

} // namespace

fs::path linkTarget(const fs::path &path)
{
    fs::path current = path;
    // The last round only finds out where 40 links led: a chain of 40 resolves, one of 41 throws.
    for (int links = 0; links <= kMaxLinks; ++links) {
        std::error_code error;
        // A missing path is not a link either, so a dangling link yields the name its target would
        // have.
        if (!fs::is_symlink(fs::symlink_status(current, error)))
            return current;
        const fs::path next = fs::read_symlink(current, error);
        if (error)
            return current;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw std::runtime_error("too many levels of symbolic links");
}

fs::path temporaryFileFor(const fs::path &target, long pid, int attempt)
{
    return target.parent_path() /
           (target.filename().string() + ".tmp-" + std::to_string(pid) + "-" + std::to_string(attempt));
}

std::size_t removeStaleTemporaryFiles(const fs::path &target, std::chrono::system_clock::time_point now)
{
    constexpr auto kStale = std::chrono::hours{24};
    // A bare file name has an empty parent path, which cannot be opened as a folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string targetName = target.filename().string();
    const long self = ::getpid();
    std::size_t removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const long pid = writerOf(it->path().filename().string(), targetName);
        if (pid <= 0 || pid == self)
            continue;
        struct stat info {};
        // lstat looks at the name itself, so a symbolic link that happens to match is skipped, not
        // followed.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const auto changed = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds{info.st_mtim.tv_sec}));
        // A process of another user answers EPERM: it runs.
        const bool writerGone = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        // With a live process id, a file 23 hours old stays and one 25 hours old goes, unless it
        // is locked.
        if ((!writerGone && now - changed < kStale) || isLocked(it->path()))
            continue;
        std::error_code ignored;
        if (fs::remove(it->path(), ignored))
            ++removed;
    }
    return removed;
}

bool isReadOnlyFile(const fs::path &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // access() grants everything to the superuser, so the permission bits are asked too.
    return (info.st_mode & 0222) == 0 || (::access(path.c_str(), W_OK) != 0 && errno != EROFS);
}

} // namespace quorvel
