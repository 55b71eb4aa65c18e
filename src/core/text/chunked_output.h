#pragma once
// Text written in pieces: a writer builds its output in a buffer that is handed to a sink each
// time a chunk has gathered, so that a large document is never held whole beside its source.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel {

// Receives a text in pieces, in order; each view is valid during the call only.
using TextSink = std::function<void(std::string_view)>;

// How much text gathers before it goes to the sink: small enough to stay in cache and cost few
// page faults, large enough to make few writes.
inline constexpr std::size_t kTextChunkSize = std::size_t{1} << 16;

// The output of a writer: it appends to text() and calls mayFlush() where the text may be cut.
// With a sink, the text goes to it in pieces of about the chunk size (larger when one value is);
// without, the whole text gathers here for take(). A writer holds its output by value: its
// appends then reach the text without an indirection, which the hot loops notice.
class ChunkedOutput {
public:
    // Collects everything, after `start`.
    explicit ChunkedOutput(std::string start = {}) : m_text(std::move(start)) {}
    // Hands everything to `sink`, which must outlive this object, in pieces of about `chunkSize`.
    explicit ChunkedOutput(const TextSink &sink, std::size_t chunkSize = kTextChunkSize);

    [[nodiscard]] std::string &text()
    {
        return m_text;
    }

    void mayFlush()
    {
        if (m_sink && m_text.size() >= m_chunkSize)
            flush();
    }

    // Whether mayFlush() would hand the text on once `pending` more bytes were appended: for a
    // writer that gathers small pieces of its own before it appends them.
    [[nodiscard]] bool fullWith(std::size_t pending) const
    {
        return m_sink && m_text.size() + pending >= m_chunkSize;
    }

    // Hands on the text gathered and then `piece`, for a writer that gathers its own pieces and
    // has found fullWith() true: with nothing gathered, `piece` goes to the sink as it is, without
    // a copy.
    void flushWith(std::string_view piece)
    {
        if (m_text.empty()) {
            (*m_sink)(piece);
            return;
        }
        m_text.append(piece);
        flush();
    }

    // How many more bytes fullWith() takes before it says yes (as good as unbounded without a
    // sink).
    [[nodiscard]] std::size_t roomBeforeFull() const
    {
        if (!m_sink)
            return static_cast<std::size_t>(-1);
        return m_text.size() < m_chunkSize ? m_chunkSize - m_text.size() : 0;
    }

    // Hands the rest to the sink; call once, after the last piece of text.
    void finish()
    {
        if (m_sink && !m_text.empty())
            flush();
    }

    // The whole text, when there is no sink.
    [[nodiscard]] std::string take()
    {
        return std::move(m_text);
    }

private:
    void flush();

    std::string m_text;
    const TextSink *m_sink = nullptr;
    std::size_t m_chunkSize = kTextChunkSize;
};

} // namespace quorvel
