#pragma once
// A text that arrives in pieces (a pipe, a large file), read into one reserved range of
// addresses so that every view into it stays where it is while more arrives, and whose pages
// behind the reader go back to the system, so that memory stays small whatever the text's size.
// The JSON parser reads it as a growing source (json_parser.h).

#include <cstddef>
#include <functional>
#include <string_view>

#include "core/text/text_position.h"

namespace quorvel {

// Reads the next bytes of an input into `buffer`, at most `capacity`, and returns how many; 0 at
// the end of the input. Throws to give up (the exception reaches the caller of the parser).
using ReadInput = std::function<std::size_t(char *buffer, std::size_t capacity)>;

class StreamedText {
public:
    static constexpr bool kGrows = true;

    // Throws FormatError when no room for the text can be reserved.
    explicit StreamedText(ReadInput read);
    // A file the caller has mapped whole (read-only, private), which must outlive this object:
    // it is handed to the reader a piece at a time as if it arrived, without a copy, and its
    // pages behind the reader are given back as above (they read back from the file).
    explicit StreamedText(std::string_view mapped);
    ~StreamedText();
    StreamedText(const StreamedText &) = delete;
    StreamedText &operator=(const StreamedText &) = delete;

    // The whole reserved range: byte offsets into it are offsets into the input.
    [[nodiscard]] std::string_view all() const
    {
        return {m_base, m_capacity};
    }
    // Where the text starts (after skip()).
    [[nodiscard]] const char *begin() const
    {
        return m_base + m_start;
    }
    // Where the input starts, and how much of it has arrived.
    [[nodiscard]] const char *data() const
    {
        return m_base;
    }
    [[nodiscard]] std::size_t size() const
    {
        return m_size;
    }
    // Leaves the first `count` bytes that have arrived out of the text (a byte order mark).
    void skip(std::size_t count)
    {
        m_start = count;
    }
    // The end of what has arrived.
    [[nodiscard]] const char *end() const
    {
        return m_base + m_size;
    }
    [[nodiscard]] bool ended() const
    {
        return m_ended;
    }

    // Reads on and returns the new end, equal to the old one once the input has ended. Bytes
    // from `keepFrom` (and a little before it, for messages) stay; earlier whole pages are given
    // back and read as zeros from then on. Throws FormatError when the input outgrows the range.
    const char *more(const char *keepFrom);

    // Bytes before this offset have been given back.
    [[nodiscard]] std::size_t released() const
    {
        return m_released;
    }

    // Line and column (UTF-16 units) of byte `offset`, which must not lie before released().
    [[nodiscard]] TextPosition positionOf(std::size_t offset) const;

private:
    void release(std::size_t offset);

    ReadInput m_read;
    char *m_base = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    std::size_t m_start = 0;
    std::size_t m_released = 0;
    std::size_t m_releasedLines = 0;   // line feeds before m_released
    std::size_t m_releasedColumn = 0;  // UTF-16 units between the last of them and m_released
    bool m_ended = false;
    bool m_mapped = false;
};

} // namespace quorvel
