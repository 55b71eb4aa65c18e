#include "core/text/chunked_output.h"

namespace quorvel {

ChunkedOutput::ChunkedOutput(const TextSink &sink) : m_sink(&sink)
{
    // Room for a chunk and the line that completes it, so that the buffer seldom grows.
    m_text.reserve(kTextChunkSize + kTextChunkSize / 16);
}

void ChunkedOutput::flush()
{
    (*m_sink)(m_text);
    m_text.clear();
}

} // namespace quorvel
