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
#include "core/text/chunked_output.h"

namespace quorvel {

class PrettyJsonEmitter {
public:
    explicit PrettyJsonEmitter(ChunkedOutput &output) : m_output(output), m_out(output.text()) {}
    PrettyJsonEmitter(const PrettyJsonEmitter &) = delete;
    PrettyJsonEmitter &operator=(const PrettyJsonEmitter &) = delete;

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
        detail::appendNumberTextOfLiteral(m_out, literal, integerSyntax);
    }
    void onInteger(std::int64_t value)
    {
        beforeValue();
        detail::appendNumberText(m_out, value);
    }
    // Throws FormatError for a value JSON cannot hold (infinite or not a number).
    void onFloating(double value)
    {
        beforeValue();
        appendJsonNumber(m_out, value);
    }
    void onString(std::string_view value)
    {
        beforeValue();
        appendJsonString(m_out, value);
    }
    void onKey(std::string_view key)
    {
        nextLine();
        appendJsonString(m_out, key);
        m_out += ": ";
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
    void scalar(std::string_view text)
    {
        beforeValue();
        m_out += text;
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
        if (m_counts.back()++ > 0)
            m_out += ',';
        m_output.mayFlush();
        m_out += '\n';
        indent(m_counts.size());
    }

    void indent(std::size_t level)
    {
        const std::size_t width = 2 * level;
        if (m_indentation.size() < width)
            m_indentation.resize(2 * width, ' ');
        m_out.append(m_indentation.data(), width);
    }

    void open(char bracket)
    {
        beforeValue();
        m_out += bracket;
        m_counts.push_back(0);
    }

    void close(char bracket)
    {
        const bool empty = m_counts.back() == 0;
        m_counts.pop_back();
        if (!empty) {
            m_out += '\n';
            indent(m_counts.size());
        }
        m_out += bracket;
    }

    ChunkedOutput &m_output;
    std::string &m_out; // the output's text, where every piece is appended
    std::string m_indentation;
    std::vector<std::size_t> m_counts; // elements or members written so far, per open container
    bool m_afterKey = false;
};

} // namespace quorvel
