/*
 * Reads JSON text into a value, or only checks it, by running the same parser with one of two
 * handlers. The building handler notes how high its stacks are when a container opens, and folds
 * what lies above those marks into one value when it closes. The checking handler ignores the
 * events, so its result is whether the parser throws.
 */
#include "core/json/json_reader.h"

#include "core/format_error.h"
#include "core/json/json_parser.h"

namespace quorvel {

namespace detail {

void throwJsonSyntaxError(std::size_t byteOffset, std::string_view message)
{
    throw JsonSyntaxError(std::string(message), byteOffset);
}

} // namespace detail

namespace {

// Builds the value bottom-up: the members and elements of the open containers wait on two
// stacks and move into their container when it closes.
class ValueBuilder {
public:
    static constexpr bool kDecodesStrings = true;

    void onNull()
    {
        m_values.emplace_back();
    }
    void onBool(bool value)
    {
        m_values.emplace_back(value);
    }
    void onNumber(std::string_view literal, bool integerSyntax)
    {
        add(detail::numberFromLiteral(literal, integerSyntax));
    }
    void onString(std::string_view value)
    {
        m_values.emplace_back(value);
    }
    void onKey(std::string_view key)
    {
        // Copied, as the parser's view of the key ends with the next call.
        m_keys.emplace_back(key);
    }

    void onStartObject()
    {
        m_open.push_back({true, m_values.size(), m_keys.size()});
    }
    void onStartArray()
    {
        m_open.push_back({false, m_values.size(), m_keys.size()});
    }

    // With {"a":[1]} the object opens at marks 0 and 0, the array at 0 and 1. Closing the array
    // replaces the 1 with one array value, so the object finds one key and one value from 0.
    void onEndObject()
    {
        const Open open = m_open.back();
        m_open.pop_back();
        JsonObject object;
        object.reserve(m_values.size() - open.firstValue);
        // Inner containers have already shrunk to one value each and dropped their keys, so keys
        // and values above the marks pair up in order.
        for (std::size_t i = open.firstValue, k = open.firstKey; i < m_values.size(); ++i, ++k)
            object.set(std::move(m_keys[k]), std::move(m_values[i]));
        // Drops the moved-from entries before the container is added, as it must land at index
        // `firstValue`, where its parent expects it.
        m_values.resize(open.firstValue);
        m_keys.resize(open.firstKey);
        add(JsonValue(std::move(object)));
    }

    void onEndArray()
    {
        const Open open = m_open.back();
        m_open.pop_back();
        JsonArray array;
        array.reserve(m_values.size() - open.firstValue);
        for (std::size_t i = open.firstValue; i < m_values.size(); ++i)
            array.push_back(std::move(m_values[i]));
        m_values.resize(open.firstValue);
        add(JsonValue(std::move(array)));
    }

    JsonValue take()
    {
        // Needs a completed parse, which leaves the root as the one value; before that the stack
        // may be empty.
        return std::move(m_values.back());
    }

private:
    struct Open {
        bool object;
        std::size_t firstValue;
        std::size_t firstKey;
    };

    void add(JsonValue value)
    {
        m_values.push_back(std::move(value));
    }

    std::vector<Open> m_open;
    std::vector<JsonValue> m_values; // values of the open containers, then the finished root
    std::vector<std::string> m_keys;
};

class SyntaxChecker {
public:
    // Escapes and UTF-8 in strings are still checked; the parser just skips building the decoded
    // text.
    static constexpr bool kDecodesStrings = false;
    void onNull() {}
    void onBool(bool) {}
    void onNumber(std::string_view, bool) {}
    void onString(std::string_view) {}
    void onKey(std::string_view) {}
    void onStartObject() {}
    void onEndObject() {}
    void onStartArray() {}
    void onEndArray() {}
};

} // namespace

JsonValue parseJson(std::string_view text)
{
    ValueBuilder builder;
    detail::parseJsonText(text, builder);
    return builder.take();
}

void checkJsonSyntax(std::string_view text)
{
    SyntaxChecker checker;
    detail::parseJsonText(text, checker);
}

} // namespace quorvel
