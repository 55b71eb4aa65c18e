#pragma once
// JSON texts that arrive in pieces (StreamedText): checked, formatted or converted as they are
// read, so the first output comes at once and memory stays small whatever the text's size.
//
// The repeated-key rule (a repeated key keeps its first place and its last value) needs the
// whole object once a key repeats, and a stream keeps no object whole. So each open object keeps
// a 64-bit hash of each of its keys (memory bounded by the number of keys of the open objects,
// not by the document), and a repeated key stops the writing with RepeatedKeyInStream rather
// than giving a text that breaks the rule. Callers with the whole text use emitJson, which
// follows the rule through the value.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/format_error.h"
#include "core/json/json_events.h"
#include "core/json/json_parser.h"
#include "core/json/json_write_options.h"
#include "core/json/streamed_text.h"
#include "core/text/chunked_output.h"

namespace quorvel {

// An object of a streamed text repeats a key; byteOffset is where the repeated key starts in
// the input (its opening quotation mark).
class RepeatedKeyInStream : public FormatError {
public:
    RepeatedKeyInStream(const std::string &key, std::size_t byteOffset);

    [[nodiscard]] std::size_t byteOffset() const
    {
        return m_byteOffset;
    }

private:
    std::size_t m_byteOffset;
};

namespace detail {

// Notes the hash of each key of the open objects; answers whether a key is already there.
class StreamKeySet {
public:
    void openObject();
    void closeObject();
    // False when the innermost open object already has `key`.
    [[nodiscard]] bool add(std::string_view key);

private:
    static constexpr std::size_t kIndexFrom = 16;

    struct Object {
        std::size_t firstKey;
        std::unique_ptr<std::unordered_set<std::uint64_t>> index; // for objects of many keys
    };

    std::vector<Object> m_objects;
    std::vector<std::uint64_t> m_hashes; // keys of the open objects, innermost last
};

// The parser's handler for a streamed text: the emitter's events, checked for repeated keys.
template <class Emitter>
class StreamedJsonEvents : public JsonParserEvents<Emitter> {
public:
    StreamedJsonEvents(Emitter &emitter, const StreamedText &text) : JsonParserEvents<Emitter>(emitter), m_text(text)
    {}

    void onStartObject()
    {
        m_keys.openObject();
        JsonParserEvents<Emitter>::onStartObject();
    }
    void onEndObject()
    {
        m_keys.closeObject();
        JsonParserEvents<Emitter>::onEndObject();
    }
    void onKey(std::string_view key)
    {
        checkKey(key);
        JsonParserEvents<Emitter>::onKey(key);
    }
    void onVerbatimKey(std::string_view key)
    {
        checkKey(key);
        JsonParserEvents<Emitter>::onVerbatimKey(key);
    }

private:
    void checkKey(std::string_view key)
    {
        if (!m_keys.add(key)) {
            // A key without escapes is a view into the input, right after its quotation mark.
            const std::string_view all = m_text.all();
            const bool inInput = key.data() > all.data() && key.data() <= all.data() + all.size();
            const auto at = inInput ? static_cast<std::size_t>(key.data() - all.data()) - 1
                                    : static_cast<std::size_t>(m_text.end() - m_text.begin());
            throw RepeatedKeyInStream(std::string(key), at);
        }
    }

    const StreamedText &m_text;
    StreamKeySet m_keys;
};

} // namespace detail

// The events of the streamed JSON text, as they are read. Throws JsonSyntaxError (its offset
// a byte offset into the input) and RepeatedKeyInStream; the
// events before the fault have been given by then.
template <class Emitter>
void emitStreamedJson(StreamedText &text, Emitter &emitter)
{
    detail::StreamedJsonEvents<Emitter> events(emitter, text);
    detail::JsonParser<detail::StreamedJsonEvents<Emitter>, StreamedText>(text, events).run();
}

// The same for any emitter that writes a ChunkedOutput: its text reaches `sink` as it is read.
template <class Emitter, class... Args>
void writeStreamedJson(StreamedText &text, const TextSink &sink, Args &&...args)
{
    Emitter emitter{ChunkedOutput(sink), std::forward<Args>(args)...};
    emitStreamedJson(text, emitter);
    emitter.output().finish();
}

// Checks the streamed text as checkJsonSyntax does; throws JsonSyntaxError as above.
void checkJsonSyntax(StreamedText &text);

// Writes the pretty JSON text of the streamed text to `sink` as it is read (options.sortKeys
// is not for streams: it needs the whole document, so it is ignored here).
void writePrettyJson(StreamedText &text, const TextSink &sink, const JsonWriteOptions &options = {});

} // namespace quorvel
