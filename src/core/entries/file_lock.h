#pragma once
// An advisory lock (flock) on "<file>.lock" beside a file, so that programs writing the same
// file take turns: each holds the lock from reading the file to renaming its new text over it.

#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>

namespace quorvel {

// The lock file of `file`: "<name>.lock" in the same folder. It stays on disk (removing it while
// another writer waits on it would let a third one in beside that writer).
[[nodiscard]] std::filesystem::path lockFileFor(const std::filesystem::path &file);

// A held lock; released when it dies (and by the kernel when the process dies, however).
class FileLock {
public:
    // Waits up to `patience` for the lock of `file` (making the lock file, 0600, when missing).
    // None when another holder kept it all that time, or the lock file cannot be made (errno
    // tells: EWOULDBLOCK for a busy lock).
    [[nodiscard]] static std::optional<FileLock> acquire(const std::filesystem::path &file,
                                                         std::chrono::milliseconds patience);
    // Whether some process holds the lock of `file` now (false when there is no lock file).
    [[nodiscard]] static bool isHeld(const std::filesystem::path &file);

    FileLock(FileLock &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileLock &operator=(FileLock &&other) noexcept;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace quorvel
