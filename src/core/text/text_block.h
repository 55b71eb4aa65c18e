#pragma once
// A writer's own block of output in front of the text it writes: the many small pieces of a
// pretty printer (a bracket, a line break and its indentation, a key) are copied into it with one
// room check each, no growth and no library call, and the block goes to the text in one append.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel {

class TextBlock {
public:
    // Room the pieces share: a chunk of output (kTextChunkSize) and a line after it, and below
    // the size from which the allocator maps pages of its own for each block.
    static constexpr std::size_t kSize = std::size_t{96} << 10;
    static constexpr std::size_t kLargest = std::size_t{32} << 10; // longer pieces go to the text as they are
    static constexpr std::size_t kSlack = 16; // writable past kSize, so short copies can move whole words

    TextBlock() : m_data(new char[kSize + kSlack]), m_cursor(m_data.get()), m_mark(m_cursor) {}

    // Bytes waiting in the block.
    [[nodiscard]] std::size_t size() const
    {
        return static_cast<std::size_t>(m_cursor - m_data.get());
    }
    [[nodiscard]] std::string_view view() const
    {
        return {m_data.get(), size()};
    }
    // Drops the waiting bytes (once they have been taken through view()).
    void clear()
    {
        m_cursor = m_data.get();
        m_mark = m_cursor;
    }

    // Where `count` bytes (at most kLargest) can be written, with kSlack more behind them that
    // may be overwritten; the block moves to `text` first when it has no such room. Call
    // advance() with the end of what was written.
    [[nodiscard]] [[gnu::always_inline]] char *room(std::string &text, std::size_t count)
    {
        if (static_cast<std::size_t>(m_data.get() + kSize - m_cursor) < count)
            moveTo(text);
        return m_cursor;
    }
    // Where the next byte goes, for a writer that knows the room is there.
    [[nodiscard]] char *cursor() const
    {
        return m_cursor;
    }
    void advance(char *end)
    {
        m_cursor = end;
    }

    [[gnu::always_inline]] void append(std::string &text, std::string_view piece)
    {
        if (piece.size() > kLargest) {
            moveTo(text);
            text.append(piece.data(), piece.size());
            return;
        }
        char *to = room(text, piece.size());
        copyShort(to, piece.data(), piece.size());
        m_cursor = to + piece.size();
    }
    [[gnu::always_inline]] void append(std::string &text, char c)
    {
        char *to = room(text, 1);
        *to = c;
        m_cursor = to + 1;
    }

    // Appends the waiting bytes to `text` and empties the block.
    [[gnu::noinline]] void moveTo(std::string &text)
    {
        text.append(m_data.get(), size());
        m_cursor = m_data.get();
        m_mark = m_cursor;
    }

    // A mark a writer sets `offset` bytes into the block and tests with one comparison where its
    // text may be cut, instead of asking its output each time. Any move to the text sets the
    // mark back to the block's start, so the next test finds it passed and the writer sets it
    // again.
    [[nodiscard]] [[gnu::always_inline]] bool pastMark() const
    {
        return m_cursor >= m_mark;
    }
    void setMark(std::size_t offset)
    {
        m_mark = m_data.get() + (offset < kSize ? offset : kSize);
    }

    // Copies `count` bytes, reading none outside [from, from + count): a few word moves for the
    // short pieces most are, the library's copy for long ones.
    [[gnu::always_inline]] static void copyShort(char *to, const char *from, std::size_t count)
    {
        if (count > 32) {
            std::memcpy(to, from, count);
        } else if (count >= 16) {
            std::memcpy(to, from, 16);
            std::memcpy(to + count - 16, from + count - 16, 16);
        } else if (count >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + count - 8, from + count - 8, 8);
        } else if (count >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + count - 4, from + count - 4, 4);
        } else if (count > 0) {
            to[0] = from[0];
            to[count / 2] = from[count / 2];
            to[count - 1] = from[count - 1];
        }
    }

private:
    std::unique_ptr<char[]> m_data;
    char *m_cursor;
    char *m_mark;
};

} // namespace quorvel
