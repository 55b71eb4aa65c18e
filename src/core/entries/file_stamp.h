#pragma once
// What a file looked like when this program last read or wrote it: enough to tell, before the
// next write, whether another program has changed it since.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace quorvel {

// A 64-bit hash of the file's bytes, fed piece by piece (a write hands its text over in pieces
// of any size). Eight bytes at a time, so that hashing keeps pace with writing; it only tells
// this program's own versions of the file apart, so it needs no stable definition.
class ContentHash {
public:
    void add(std::string_view bytes);
    // The hash of everything added so far.
    [[nodiscard]] std::uint64_t value() const;

private:
    void mix(std::uint64_t word);

    std::uint64_t m_state = 0x9e3779b97f4a7c15ull;
    std::uint64_t m_length = 0;
    unsigned char m_tail[8] = {};
    std::size_t m_tailSize = 0;
};

struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // modification time, nanoseconds since the epoch
    // Which file it is: a rename over it makes a new one, which the modification time alone may
    // not tell (two writes within one tick of the file system's clock, of the same size).
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t hash = 0;      // ContentHash of the bytes

    // Same file, size and modification time: the file was not touched (the cheap check; the
    // hash decides when they differ).
    [[nodiscard]] bool sameMetadata(const FileStamp &other) const
    {
        return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs &&
               device == other.device && inode == other.inode;
    }
};

// Size and modification time of `path` (the hash is left 0); a stamp that does not exist when
// the file is missing or cannot be examined.
[[nodiscard]] FileStamp metadataOf(const std::filesystem::path &path);

} // namespace quorvel
