#include "core/json/json_pretty_stream.h"

#include "core/json/pretty_json_emitter.h"

namespace quorvel {

void writePrettyJson(std::string_view text, const TextSink &sink)
{
    writeJson<PrettyJsonEmitter>(text, sink);
}

} // namespace quorvel
