#pragma once
// The program's one pretty JSON layout, written from a stream of JSON events (json_events.h):
// two spaces of indentation per level, one element or member per line, `"key": value`, empty
// containers as {} and [], no line feed at the end. The JSON parser feeds it when formatting a
// text, a walk over a JsonValue when writing a value, and the format readers' compact tree when
// converting to JSON, so all three give the same text byte for byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_number.h"
#include "core/json/json_writer.h"
#include "core/json/text_emitter.h"
#include "core/text/chunked_output.h"

namespace quorvel {

class PrettyJsonEmitter : public TextEmitter<PrettyJsonEmitter> {
public:
    using TextEmitter::TextEmitter;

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

private:
    friend TextEmitter;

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

    void open(bool array)
    {
        beforeValue();
        out() += array ? '[' : '{';
        m_counts.push_back(0);
    }

    void close(bool array)
    {
        const bool empty = m_counts.back() == 0;
        m_counts.pop_back();
        if (!empty)
            lineBreak(m_counts.size(), false);
        out() += array ? ']' : '}';
    }

    std::string m_lineBreak = ",\n";   // then spaces enough for the deepest line so far
    std::vector<std::size_t> m_counts; // elements or members written so far, per open container
    bool m_afterKey = false;
};

} // namespace quorvel
