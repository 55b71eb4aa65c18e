#pragma once
// The program's one pretty JSON layout, written from a stream of JSON events (json_events.h):
// two spaces of indentation per level, one element or member per line, `"key": value`, empty
// containers as {} and [], no line feed at the end. The JSON parser feeds it when formatting a
// text, a walk over a JsonValue when writing a value, and the format readers' compact tree when
// converting to JSON, so all three give the same text byte for byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json_number.h"
#include "core/json/json_writer.h"
#include "core/text/chunked_output.h"

namespace quorvel {

class PrettyJsonEmitter {
public:
    explicit PrettyJsonEmitter(ChunkedOutput output) : m_output(std::move(output)) {}

    [[nodiscard]] ChunkedOutput &output()
    {
        return m_output;
    }

    void onNull()
    {
        scalar("null");
    }
    void onBool(bool value)
    {
        scalar(value ? "true" : "false");
    }
    // A number as its finished text (a big integer's digits).
    void onNumberText(std::string_view text)
    {
        scalar(text);
    }
    // A number as the JSON parser reads it.
    void onNumberLiteral(std::string_view literal, bool integerSyntax)
    {
        beforeValue();
        detail::appendNumberTextOfLiteral(out(), literal, integerSyntax);
    }
    void onInteger(std::int64_t value)
    {
        beforeValue();
        detail::appendNumberText(out(), value);
    }
    // Throws FormatError for a value JSON cannot hold (infinite or not a number).
    void onFloating(double value)
    {
        beforeValue();
        appendJsonNumber(out(), value);
    }
    void onString(std::string_view value)
    {
        beforeValue();
        appendJsonString(out(), value);
    }
    void onKey(std::string_view key)
    {
        nextLine();
        appendJsonString(out(), key);
        out() += ": ";
        m_afterKey = true;
    }
    void onStartObject()
    {
        open('{');
    }
    void onStartArray()
    {
        open('[');
    }
    void onEndObject()
    {
        close('}');
    }
    void onEndArray()
    {
        close(']');
    }

private:
    std::string &out()
    {
        return m_output.text();
    }

    void scalar(std::string_view text)
    {
        beforeValue();
        out() += text;
    }

    // A value in an array starts a line of its own; a member's value follows its key.
    void beforeValue()
    {
        if (m_afterKey)
            m_afterKey = false;
        else if (!m_counts.empty())
            nextLine();
    }

    void nextLine()
    {
        const bool comma = m_counts.back()++ > 0;
        m_output.mayFlush();
        lineBreak(m_counts.size(), comma);
    }

    // A comma when asked, a line feed and the indentation of `level`, appended in one piece.
    void lineBreak(std::size_t level, bool comma)
    {
        const std::size_t width = 2 * level;
        if (m_lineBreak.size() < width + 2)
            m_lineBreak.resize(2 * width + 2, ' ');
        const std::size_t skip = comma ? 0 : 1;
        out().append(m_lineBreak.data() + skip, width + 2 - skip);
    }

    void open(char bracket)
    {
        beforeValue();
        out() += bracket;
        m_counts.push_back(0);
    }

    void close(char bracket)
    {
        const bool empty = m_counts.back() == 0;
        m_counts.pop_back();
        if (!empty)
            lineBreak(m_counts.size(), false);
        out() += bracket;
    }

    ChunkedOutput m_output;
    std::string m_lineBreak = ",\n";   // then spaces enough for the deepest line so far
    std::vector<std::size_t> m_counts; // elements or members written so far, per open container
    bool m_afterKey = false;
};

} // namespace quorvel
