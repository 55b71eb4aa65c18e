#pragma once
// What the writers fed by JSON events (json_events.h) share: the chunked output they own, the
// events that only hand on to the writer's own scalar(text), open(array) and close(array), and
// the ways to run one over a value or a JSON text.

#include <string>
#include <string_view>
#include <utility>

#include "core/json/json_events.h"
#include "core/json/json_value.h"
#include "core/text/chunked_output.h"

namespace quorvel {

// A base for an emitter `Derived` (CRTP), which defines scalar(std::string_view),
// open(bool array) and close(bool array) and befriends this class.
template <class Derived>
class TextEmitter {
public:
    explicit TextEmitter(ChunkedOutput output) : m_output(std::move(output)) {}

    [[nodiscard]] ChunkedOutput &output()
    {
        return m_output;
    }

    [[gnu::always_inline]] void onNull()
    {
        self().scalar("null");
    }
    [[gnu::always_inline]] void onBool(bool value)
    {
        self().scalar(value ? "true" : "false");
    }
    // A number as its finished text.
    [[gnu::always_inline]] void onNumberText(std::string_view text)
    {
        self().scalar(text);
    }
    [[gnu::always_inline]] void onStartObject()
    {
        self().open(false);
    }
    [[gnu::always_inline]] void onStartArray()
    {
        self().open(true);
    }
    [[gnu::always_inline]] void onEndObject()
    {
        self().close(false);
    }
    [[gnu::always_inline]] void onEndArray()
    {
        self().close(true);
    }

protected:
    // The text being written. The output is held by value, so appends reach the text without an
    // indirection, which the writers' inner loops notice.
    std::string &out()
    {
        return m_output.text();
    }

    ChunkedOutput m_output;

private:
    Derived &self()
    {
        return static_cast<Derived &>(*this);
    }
};

// The whole text `Emitter` writes for `value`.
template <class Emitter>
[[nodiscard]] std::string writeValue(const JsonValue &value)
{
    Emitter emitter{ChunkedOutput()};
    walkJson(emitter, value);
    return emitter.output().take();
}

// The whole text `Emitter` writes for the JSON text `jsonText` (see emitJson); `expectedSize`
// is room to reserve for it.
template <class Emitter>
[[nodiscard]] std::string writeJson(std::string_view jsonText, std::size_t expectedSize = 0)
{
    std::string text;
    text.reserve(expectedSize);
    Emitter emitter{ChunkedOutput(std::move(text))};
    emitJson(jsonText, emitter);
    return emitter.output().take();
}

// The same text handed to `sink` in pieces; nothing reaches it when `jsonText` is not JSON.
template <class Emitter>
void writeJson(std::string_view jsonText, const TextSink &sink)
{
    Emitter emitter{ChunkedOutput(sink)};
    emitJson(jsonText, emitter);
    emitter.output().finish();
}

} // namespace quorvel
