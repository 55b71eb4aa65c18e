#include "core/json/json_pretty_stream.h"

#include "core/json/json_events.h"
#include "core/json/pretty_json_emitter.h"

namespace quorvel {

void writePrettyJson(std::string_view text, const TextSink &sink)
{
    PrettyJsonEmitter emitter{ChunkedOutput(sink)};
    emitJson(text, emitter);
    emitter.output().finish();
}

} // namespace quorvel
