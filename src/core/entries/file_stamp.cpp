#include "core/entries/file_stamp.h"

#include <sys/stat.h>

namespace quorvel {

void ContentHash::add(std::string_view bytes)
{
    for (const char c : bytes) {
        m_value ^= static_cast<unsigned char>(c);
        m_value *= 0x100000001b3ull;
    }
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
    return stamp;
}

} // namespace quorvel
