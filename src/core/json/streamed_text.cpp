#include "core/json/streamed_text.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/format_error.h"
#include "core/json/simd_scan.h"

namespace quorvel {

namespace {

// How much is read at a time, how much stays before the reader for messages, and how much is
// given back at a time (fewer system calls).
constexpr std::size_t kReadSize = std::size_t{1} << 20;
constexpr std::size_t kKeepBehind = std::size_t{1} << 20;
constexpr std::size_t kReleaseStep = std::size_t{4} << 20;

} // namespace

StreamedText::StreamedText(ReadInput read) : m_read(std::move(read))
{
    // Address space only: pages cost memory once written, and go back once released.
    for (std::size_t size = std::size_t{1} << 40; size >= (std::size_t{1} << 30); size >>= 2) {
        void *address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (address != MAP_FAILED) {
            // Large pages where the system offers them: fewer faults as the text arrives.
            ::madvise(address, size, MADV_HUGEPAGE);
            m_base = static_cast<char *>(address);
            m_capacity = size;
            return;
        }
    }
    throw FormatError("Not enough address space to read the input");
}

StreamedText::StreamedText(std::string_view mapped)
    : m_base(const_cast<char *>(mapped.data())), m_capacity(mapped.size()), m_mapped(true)
{
    ::madvise(m_base, m_capacity, MADV_SEQUENTIAL);
}

StreamedText::~StreamedText()
{
    if (m_base && !m_mapped)
        ::munmap(m_base, m_capacity);
}

const char *StreamedText::more(const char *keepFrom)
{
    const auto keep = static_cast<std::size_t>(std::clamp(keepFrom, static_cast<const char *>(m_base), end()) - m_base);
    if (keep > m_released + kKeepBehind + kReleaseStep)
        release(keep - kKeepBehind);
    if (m_ended)
        return end();
    if (m_mapped) {
        const std::size_t count = std::min(kReadSize, m_capacity - m_size);
        m_ended = count == 0;
        m_size += count;
        return end();
    }
    if (m_size == m_capacity)
        throw FormatError("Input too large: more than " + std::to_string(m_capacity >> 30) + " GB");
    const std::size_t count = m_read(m_base + m_size, std::min(kReadSize, m_capacity - m_size));
    if (count == 0)
        m_ended = true;
    m_size += count;
    return end();
}

void StreamedText::release(std::size_t offset)
{
    static const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    offset -= offset % pageSize;
    if (offset <= m_released)
        return;
    const char *const from = m_base + m_released;
    const char *const to = m_base + offset;
    const auto lines = detail::countLineFeeds(from, to);
    if (lines == 0) {
        m_releasedColumn += detail::countUtf16Units(from, to);
    } else {
        m_releasedLines += lines;
        const char *lastLineFeed = to - 1;
        while (*lastLineFeed != '\n')
            --lastLineFeed;
        m_releasedColumn = detail::countUtf16Units(lastLineFeed + 1, to);
    }
    // The range starts at a page: m_released only ever holds page multiples (a mapped file
    // starts at one too).
    ::madvise(m_base + m_released, offset - m_released, MADV_DONTNEED);
    m_released = offset;
}

TextPosition StreamedText::positionOf(std::size_t offset) const
{
    offset = std::clamp(offset, m_released, m_size);
    const char *const from = m_base + m_released;
    const char *const at = m_base + offset;
    const auto lines = detail::countLineFeeds(from, at);
    if (lines == 0)
        return {m_releasedLines + 1, m_releasedColumn + detail::countUtf16Units(from, at) + 1};
    const char *lineStart = at;
    while (lineStart[-1] != '\n')
        --lineStart;
    return {m_releasedLines + lines + 1, detail::countUtf16Units(lineStart, at) + 1};
}

} // namespace quorvel
