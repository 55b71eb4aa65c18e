#include "core/text/chunked_output.h"

namespace quorvel {

ChunkedOutput::ChunkedOutput(const TextSink &sink, std::size_t chunkSize) : m_sink(&sink), m_chunkSize(chunkSize)
{
    // Room for a chunk and the line that completes it, so that the buffer seldom grows.
    m_text.reserve(chunkSize + chunkSize / 16);
}

void ChunkedOutput::flush()
{
    (*m_sink)(m_text);
    m_text.clear();
}

} // namespace quorvel
