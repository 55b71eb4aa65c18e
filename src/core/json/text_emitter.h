#pragma once
// What the writers fed by JSON events (json_events.h) share: the chunked output they own, and
// the events that only hand on to the writer's own scalar(text), open(array) and close(array).

#include <string>
#include <string_view>
#include <utility>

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

    void onNull()
    {
        self().scalar("null");
    }
    void onBool(bool value)
    {
        self().scalar(value ? "true" : "false");
    }
    // A number as its finished text.
    void onNumberText(std::string_view text)
    {
        self().scalar(text);
    }
    void onStartObject()
    {
        self().open(false);
    }
    void onStartArray()
    {
        self().open(true);
    }
    void onEndObject()
    {
        self().close(false);
    }
    void onEndArray()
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

} // namespace quorvel
