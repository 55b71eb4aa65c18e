#pragma once
// Feeding a writer the events of a JSON document (scalars, keys, container starts and ends)
// without building the document when its text allows: straight from the JSON parser, or, when
// an object repeats a key (first place, last value), from a walk over the parsed value.
//
// An emitter provides onNull(), onBool(bool), onNumberText(std::string_view),
// onString(std::string_view), onKey(std::string_view), onStartObject(), onEndObject(),
// onStartArray() and onEndArray(). Views are valid during the call only. An emitter that writes
// numbers itself may also take them as the parser reads them, onNumberLiteral(literal,
// integerSyntax), and as values, onInteger(std::int64_t) and onFloating(double); a big integer
// then still comes as its digits through onNumberText.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_number.h"
#include "core/json/json_parser.h"
#include "core/json/json_reader.h"
#include "core/json/json_value.h"
#include "core/json/repeated_key_check.h"
#include "core/json/valid_json_walk.h"

namespace quorvel {

template <class Emitter>
concept TakesNumberValues = requires(Emitter &emitter)
{
    emitter.onInteger(std::int64_t{});
    emitter.onFloating(double{});
};

template <class Emitter>
concept TakesNumberLiterals = requires(Emitter &emitter)
{
    emitter.onNumberLiteral(std::string_view(), bool());
};

// The events of `value`, in document order, or with `sortKeys` each object's members in the
// order of their names' bytes (UTF-8: code point order). Keeps its own stack, so no depth of
// nesting can overflow the call stack.
template <class Emitter>
void walkJson(Emitter &emitter, const JsonValue &value, bool sortKeys = false)
{
    struct Open {
        const JsonValue *container;
        std::size_t next;                    // index of the next element or member
        std::vector<const JsonMember *> sorted; // with sortKeys, an object's members in order
    };
    std::vector<Open> open;
    std::string number;
    for (const JsonValue *v = &value; v;) {
        switch (v->kind()) {
        case JsonValue::Kind::null:
            emitter.onNull();
            break;
        case JsonValue::Kind::boolean:
            emitter.onBool(v->asBool());
            break;
        case JsonValue::Kind::string:
            emitter.onString(v->asString());
            break;
        case JsonValue::Kind::array:
            emitter.onStartArray();
            open.push_back({v, 0, {}});
            break;
        case JsonValue::Kind::object:
            emitter.onStartObject();
            open.push_back({v, 0, {}});
            if (sortKeys) {
                std::vector<const JsonMember *> &sorted = open.back().sorted;
                for (const JsonMember &member : v->asObject().members())
                    sorted.push_back(&member);
                std::ranges::sort(sorted, {}, &JsonMember::key);
            }
            break;
        case JsonValue::Kind::bigInteger:
            emitter.onNumberText(v->asBigInteger().digits);
            break;
        case JsonValue::Kind::integer:
            if constexpr (TakesNumberValues<Emitter>) {
                emitter.onInteger(v->asInteger());
            } else {
                number.clear();
                detail::appendNumberText(number, v->asInteger());
                emitter.onNumberText(number);
            }
            break;
        case JsonValue::Kind::floating:
            if constexpr (TakesNumberValues<Emitter>) {
                emitter.onFloating(v->asDouble());
            } else {
                number.clear();
                detail::appendNumberText(number, v->asDouble());
                emitter.onNumberText(number);
            }
            break;
        }
        // The next value: in the innermost open container, or after the containers it ends.
        v = nullptr;
        while (!v && !open.empty()) {
            Open &top = open.back();
            if (top.container->isArray()) {
                const JsonArray &elements = top.container->asArray();
                if (top.next < elements.size()) {
                    v = &elements[top.next++];
                } else {
                    open.pop_back();
                    emitter.onEndArray();
                }
            } else {
                const std::vector<JsonMember> &members = top.container->asObject().members();
                if (top.next < members.size()) {
                    const std::size_t index = top.next++;
                    const JsonMember &member = sortKeys ? *top.sorted[index] : members[index];
                    emitter.onKey(member.key);
                    v = &member.value;
                } else {
                    open.pop_back();
                    emitter.onEndObject();
                }
            }
        }
    }
}

// Adapts an emitter to the JSON parser's handler interface. The frequent events are inlined into
// the parser's loop: as calls, each would save and restore the registers the loop keeps.
template <class Emitter>
class JsonParserEvents {
public:
    static constexpr bool kDecodesStrings = true;

    explicit JsonParserEvents(Emitter &emitter) : m_emitter(emitter) {}

    [[gnu::always_inline]] void onNull()
    {
        m_emitter.onNull();
    }
    [[gnu::always_inline]] void onBool(bool value)
    {
        m_emitter.onBool(value);
    }
    void onNumber(std::string_view literal, bool integerSyntax)
    {
        if constexpr (TakesNumberLiterals<Emitter>) {
            m_emitter.onNumberLiteral(literal, integerSyntax);
        } else {
            m_number.clear();
            detail::appendNumberTextOfLiteral(m_number, literal, integerSyntax);
            m_emitter.onNumberText(m_number);
        }
    }
    // A number with the places of its parts, as a walk over checked text gives it.
    [[gnu::always_inline]] void onNumber(const detail::NumberLiteral &literal)
    {
        if constexpr (requires { m_emitter.onNumberLiteral(literal); })
            m_emitter.onNumberLiteral(literal);
        else
            onNumber(literal.text, literal.integerSyntax());
    }
    void onString(std::string_view text)
    {
        m_emitter.onString(text);
    }
    void onKey(std::string_view key)
    {
        m_emitter.onKey(key);
    }
    // A string the parser found free of escapes: an emitter that can copy it as it is says so.
    [[gnu::always_inline]] void onVerbatimString(std::string_view text)
    {
        if constexpr (requires { m_emitter.onVerbatimString(text); })
            m_emitter.onVerbatimString(text);
        else
            m_emitter.onString(text);
    }
    [[gnu::always_inline]] void onVerbatimKey(std::string_view key)
    {
        if constexpr (requires { m_emitter.onVerbatimKey(key); })
            m_emitter.onVerbatimKey(key);
        else
            m_emitter.onKey(key);
    }
    [[gnu::always_inline]] void onStartObject()
    {
        m_emitter.onStartObject();
    }
    [[gnu::always_inline]] void onEndObject()
    {
        m_emitter.onEndObject();
    }
    [[gnu::always_inline]] void onStartArray()
    {
        m_emitter.onStartArray();
    }
    [[gnu::always_inline]] void onEndArray()
    {
        m_emitter.onEndArray();
    }

private:
    Emitter &m_emitter;
    std::string m_number;
};

// The events of one JSON text (white space around it allowed, as parseJson reads it). Throws
// JsonSyntaxError before the first event when the text is not JSON.
template <class Emitter>
void emitJson(std::string_view text, Emitter &emitter)
{
    if (hasRepeatedKey(text)) {
        walkJson(emitter, parseJson(text));
        return;
    }
    // The check read the text once already: the events come from the walk that relies on it.
    JsonParserEvents<Emitter> events(emitter);
    detail::walkValidJson(text, events);
}

} // namespace quorvel
