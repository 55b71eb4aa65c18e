#include "core/entries/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace quorvel {

namespace fs = std::filesystem;

fs::path lockFileFor(const fs::path &file)
{
    fs::path lock = file;
    lock += ".lock";
    return lock;
}

std::optional<FileLock> FileLock::acquire(const fs::path &file, std::chrono::milliseconds patience)
{
    const fs::path path = lockFileFor(file);
    // Read access is all flock needs, so a lock file the user made read-only still works.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return std::nullopt;
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::microseconds{250};
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return FileLock(fd);
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() >= giveUp) {
            errno = EWOULDBLOCK;
            break;
        }
        // Short pauses: a writer holds the lock for one write, usually a few milliseconds, and a
        // long pause could miss every gap between the writes of a busy writer.
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds{4});
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return std::nullopt;
}

bool FileLock::isHeld(const fs::path &file)
{
    const int fd = ::open(lockFileFor(file).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace quorvel
