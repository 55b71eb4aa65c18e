/*
 * Computes the parts of a FileStamp: a running hash of the content and the metadata from stat. The
 * two are separate, so metadataOf() reads no file content and leaves the hash at 0 for the caller
 * to fill in.
 */
#include "core/entries/file_stamp.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace quorvel {

namespace {

constexpr std::uint64_t kMultiplier = 0xff51afd7ed558ccdull;

std::uint64_t load(const void *bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

} // namespace

void ContentHash::mix(std::uint64_t word)
{
    m_state = (m_state ^ word) * kMultiplier;
    m_state ^= m_state >> 32;
}

void ContentHash::add(std::string_view bytes)
{
    m_length += bytes.size();
    // Completes the word left over from the previous piece first, so the cuts do not matter: "abc"
    // then "defgh" mixes the same word as "abcdefgh".
    if (m_tailSize > 0) {
        const std::size_t take = std::min(bytes.size(), sizeof m_tail - m_tailSize);
        std::memcpy(m_tail + m_tailSize, bytes.data(), take);
        m_tailSize += take;
        bytes.remove_prefix(take);
        if (m_tailSize < sizeof m_tail)
            return;
        mix(load(m_tail));
        m_tailSize = 0;
    }
    for (; bytes.size() >= 8; bytes.remove_prefix(8))
        mix(load(bytes.data()));
    std::memcpy(m_tail, bytes.data(), bytes.size());
    m_tailSize = bytes.size();
}

std::uint64_t ContentHash::value() const
{
    // Finishes on a copy, so more bytes can be added afterwards.
    ContentHash last = *this;
    if (last.m_tailSize > 0) {
        unsigned char padded[8] = {};
        std::memcpy(padded, last.m_tail, last.m_tailSize);
        last.mix(load(padded));
    }
    // The length separates tails that pad alike, such as "a" and "a" followed by a zero byte.
    last.mix(last.m_length);
    return last.m_state;
}

FileStamp metadataOf(const std::filesystem::path &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    return stamp;
}

} // namespace quorvel
