/*
 * Pretty prints through one emitter, fed from the text itself or from its parsed value, into a
 * sink or a string.
 */
#include "core/json/json_pretty_stream.h"

#include "core/json/pretty_json_emitter.h"

namespace quorvel {

namespace {

void emitPretty(std::string_view text, PrettyJsonEmitter &emitter, const JsonWriteOptions &options)
{
    // Sorting needs every key of an object before the first is written, so the whole value is
    // built first.
    if (options.sortKeys)
        walkJson(emitter, parseJson(text), true);
    else
        emitJson(text, emitter);
}

} // namespace

void writePrettyJson(std::string_view text, const TextSink &sink, const JsonWriteOptions &options)
{
    PrettyJsonEmitter emitter{ChunkedOutput(sink), options};
    emitPretty(text, emitter, options);
    // An exception from emitPretty skips this call.
    emitter.output().finish();
}

std::string formatJsonText(std::string_view text, const JsonWriteOptions &options)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    PrettyJsonEmitter emitter{ChunkedOutput(std::move(out)), options};
    emitPretty(text, emitter, options);
    return emitter.output().take();
}

} // namespace quorvel
