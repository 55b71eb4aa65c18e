#pragma once
// A JSON parser handler (json_parser.h) that writes down every event it gets, so that two
// readings of one text can be compared event for event.

#include <string>
#include <string_view>

#include "core/json/json_number.h"

namespace quorvel {

template <bool DecodesStrings>
class JsonEventRecorder {
public:
    static constexpr bool kDecodesStrings = DecodesStrings;

    void onNull()
    {
        m_events += "null\n";
    }
    void onBool(bool value)
    {
        m_events += value ? "true\n" : "false\n";
    }
    void onNumber(std::string_view literal, bool integerSyntax)
    {
        m_events += (integerSyntax ? "integer " : "number ") + std::string(literal) + '\n';
    }
    // As the walk over checked text gives numbers: the places of its parts must be those the
    // literal has.
    void onNumber(const detail::NumberLiteral &literal)
    {
        const std::string_view text = literal.text;
        const std::size_t point = text.find('.');
        const std::size_t mark = text.find_first_of("eE");
        if (literal.point != (point == std::string_view::npos ? text.size() : point) ||
            literal.exponent != (mark == std::string_view::npos ? text.size() : mark))
            m_events += "misplaced parts: ";
        onNumber(text, literal.integerSyntax());
    }
    void onString(std::string_view text)
    {
        m_events += "string " + std::string(text) + '\n';
    }
    void onVerbatimString(std::string_view text)
    {
        m_events += "verbatim string " + std::string(text) + '\n';
    }
    void onKey(std::string_view key)
    {
        m_events += "key " + std::string(key) + '\n';
    }
    void onVerbatimKey(std::string_view key)
    {
        m_events += "verbatim key " + std::string(key) + '\n';
    }
    void onStartObject()
    {
        m_events += "{\n";
    }
    void onEndObject()
    {
        m_events += "}\n";
    }
    void onStartArray()
    {
        m_events += "[\n";
    }
    void onEndArray()
    {
        m_events += "]\n";
    }

    [[nodiscard]] const std::string &events() const
    {
        return m_events;
    }

private:
    std::string m_events;
};

} // namespace quorvel
