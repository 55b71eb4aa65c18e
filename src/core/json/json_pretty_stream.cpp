#include "core/json/json_pretty_stream.h"

#include "core/json/json_events.h"
#include "core/json/pretty_json_emitter.h"

namespace quorvel {

void writePrettyJson(std::string_view text, ChunkedOutput &output)
{
    PrettyJsonEmitter emitter(output);
    emitJson(text, emitter);
}

void writePrettyJson(std::string_view text, const TextSink &sink)
{
    ChunkedOutput output(sink);
    writePrettyJson(text, output);
    output.finish();
}

} // namespace quorvel
