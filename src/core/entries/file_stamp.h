#pragma once
// What a file looked like when this program last read or wrote it: enough to tell, before the
// next write, whether another program has changed it since.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace quorvel {

// FNV-1a over the file's bytes, fed piece by piece (a write hands its text over in pieces).
class ContentHash {
public:
    void add(std::string_view bytes);
    [[nodiscard]] std::uint64_t value() const
    {
        return m_value;
    }

private:
    std::uint64_t m_value = 0xcbf29ce484222325ull;
};

struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // modification time, nanoseconds since the epoch
    std::uint64_t hash = 0;      // ContentHash of the bytes

    // Same size and modification time: the file was not touched (the cheap check; the hash
    // decides when they differ).
    [[nodiscard]] bool sameMetadata(const FileStamp &other) const
    {
        return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs;
    }
};

// Size and modification time of `path` (the hash is left 0); a stamp that does not exist when
// the file is missing or cannot be examined.
[[nodiscard]] FileStamp metadataOf(const std::filesystem::path &path);

} // namespace quorvel
