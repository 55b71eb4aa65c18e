#pragma once
// Feeding a writer the events of a JSON document (scalars, keys, container starts and ends)
// without building the document when its text allows: straight from the JSON parser, or, when
// an object repeats a key (first place, last value), from a walk over the parsed value.
//
// An emitter provides onNull(), onBool(bool), onNumberText(std::string_view),
// onString(std::string_view), onKey(std::string_view), onStartObject(), onEndObject(),
// onStartArray() and onEndArray(). Views are valid during the call only.

#include <string>
#include <string_view>

#include "core/formats/repeated_key_check.h"
#include "core/json/json_number.h"
#include "core/json/json_parser.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/text/text_utils.h"

namespace quorvel::formats {

template <class Emitter>
void walkJson(Emitter &emitter, const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::null:
        emitter.onNull();
        return;
    case JsonValue::Kind::boolean:
        emitter.onBool(value.asBool());
        return;
    case JsonValue::Kind::string:
        emitter.onString(value.asString());
        return;
    case JsonValue::Kind::array:
        emitter.onStartArray();
        for (const JsonValue &element : value.asArray())
            walkJson(emitter, element);
        emitter.onEndArray();
        return;
    case JsonValue::Kind::object:
        emitter.onStartObject();
        for (const auto &[key, member] : value.asObject()) {
            emitter.onKey(key);
            walkJson(emitter, member);
        }
        emitter.onEndObject();
        return;
    default:
        emitter.onNumberText(numberText(value));
        return;
    }
}

// Adapts an emitter to the JSON parser's handler interface.
template <class Emitter>
class JsonParserEvents {
public:
    static constexpr bool kDecodesStrings = true;

    explicit JsonParserEvents(Emitter &emitter) : m_emitter(emitter) {}

    void onNull()
    {
        m_emitter.onNull();
    }
    void onBool(bool value)
    {
        m_emitter.onBool(value);
    }
    void onNumber(std::string_view literal, bool integerSyntax)
    {
        m_number.clear();
        detail::appendNumberTextOfLiteral(m_number, literal, integerSyntax);
        m_emitter.onNumberText(m_number);
    }
    void onString(std::string_view text)
    {
        m_emitter.onString(text);
    }
    void onKey(std::string_view key)
    {
        m_emitter.onKey(key);
    }
    void onStartObject()
    {
        m_emitter.onStartObject();
    }
    void onEndObject()
    {
        m_emitter.onEndObject();
    }
    void onStartArray()
    {
        m_emitter.onStartArray();
    }
    void onEndArray()
    {
        m_emitter.onEndArray();
    }

private:
    Emitter &m_emitter;
    std::string m_number;
};

// The events of the trimmed JSON text. Throws JsonSyntaxError before the first event when the
// text is not JSON.
template <class Emitter>
void emitJson(std::string_view jsonText, Emitter &emitter)
{
    const std::string_view text = trimmed(jsonText);
    if (hasRepeatedKey(text)) {
        walkJson(emitter, parseJson(text));
        return;
    }
    JsonParserEvents<Emitter> events(emitter);
    detail::parseJsonText(text, events);
}

} // namespace quorvel::formats
