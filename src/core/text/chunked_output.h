#pragma once
// Text written in pieces: a writer builds its output in a buffer that is handed to a sink each
// time a chunk has gathered, so that a large document is never held whole beside its source.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

// Receives a text in pieces, in order; each view is valid during the call only.
using TextSink = std::function<void(std::string_view)>;

// How much text gathers before it goes to the sink: small enough to stay in cache and cost few
// page faults, large enough to make few writes.
inline constexpr std::size_t kTextChunkSize = std::size_t{1} << 16;

// The output of a writer: it appends to text() and calls mayFlush() where the text may be cut.
// With a sink, the text goes to it in pieces of about kTextChunkSize (larger when one value is);
// without, the whole text gathers in the given string.
class ChunkedOutput {
public:
    // Collects everything in `text`, after what it holds already.
    explicit ChunkedOutput(std::string &text) : m_text(text) {}
    // Hands everything to `sink`, which must outlive this object.
    explicit ChunkedOutput(const TextSink &sink);
    ChunkedOutput(const ChunkedOutput &) = delete;
    ChunkedOutput &operator=(const ChunkedOutput &) = delete;

    [[nodiscard]] std::string &text()
    {
        return m_text;
    }

    void mayFlush()
    {
        if (m_sink && m_text.size() >= kTextChunkSize)
            flush();
    }

    // Hands the rest to the sink; call once, after the last piece of text.
    void finish()
    {
        if (m_sink && !m_text.empty())
            flush();
    }

private:
    void flush();

    std::string m_buffer; // the pieces on their way to the sink
    std::string &m_text;
    const TextSink *m_sink = nullptr;
};

} // namespace quorvel
