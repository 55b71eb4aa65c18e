#pragma once
// The program's one pretty JSON layout, written from a stream of JSON events (json_events.h):
// two spaces of indentation per level, one element or member per line, `"key": value`, empty
// containers as {} and [], no line feed at the end. The JSON parser feeds it when formatting a
// text, a walk over a JsonValue when writing a value, and the format readers' compact tree when
// converting to JSON, so all three give the same text byte for byte.
// JsonWriteOptions change the indentation (or drop all white space) and the escaping; sorted
// member names are the feeder's part (walkJson over a value), as the emitter writes members in
// the order it gets them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json_number.h"
#include "core/json/json_write_options.h"
#include "core/json/json_writer.h"
#include "core/json/text_emitter.h"
#include "core/text/chunked_output.h"

namespace quorvel {

class PrettyJsonEmitter : public TextEmitter<PrettyJsonEmitter> {
public:
    explicit PrettyJsonEmitter(ChunkedOutput output, const JsonWriteOptions &options = {})
        : TextEmitter(std::move(output)),
          m_indentWidth(options.useTab ? 1 : static_cast<std::size_t>(std::clamp(options.indentWidth, kMinIndentWidth, kMaxIndentWidth))),
          m_indent(options.useTab ? '\t' : ' '), m_compact(options.compact), m_asciiOnly(options.asciiOnly)
    {}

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
        string(value);
    }
    void onKey(std::string_view key)
    {
        nextLine();
        string(key);
        if (m_compact)
            out() += ':';
        else
            out() += ": ";
        m_afterKey = true;
    }

    // A string or key with no byte to escape (as the parser found it): copied in one piece.
    void onVerbatimString(std::string_view text)
    {
        beforeValue();
        verbatim(text);
    }
    void onVerbatimKey(std::string_view key)
    {
        nextLine();
        verbatim(key);
        if (m_compact)
            out() += ':';
        else
            out() += ": ";
        m_afterKey = true;
    }

private:
    friend TextEmitter;

    void verbatim(std::string_view text)
    {
        if (m_asciiOnly) {
            appendJsonAsciiString(out(), text);
            return;
        }
        std::string &o = out();
        o += '"';
        o.append(text.data(), text.size());
        o += '"';
    }

    void string(std::string_view text)
    {
        if (m_asciiOnly)
            appendJsonAsciiString(out(), text);
        else
            appendJsonString(out(), text);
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

    // A comma when asked, a line feed and the indentation of `level`, appended in one piece;
    // compact text has only the comma.
    void lineBreak(std::size_t level, bool comma)
    {
        if (m_compact) {
            if (comma)
                out() += ',';
            return;
        }
        const std::size_t width = m_indentWidth * level;
        if (m_lineBreak.size() < width + 2)
            m_lineBreak.resize(2 * width + 2, m_indent);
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

    std::string m_lineBreak = ",\n";   // then indentation enough for the deepest line so far
    std::vector<std::size_t> m_counts; // elements or members written so far, per open container
    std::size_t m_indentWidth;         // indent characters per level
    char m_indent;
    bool m_compact;
    bool m_asciiOnly;
    bool m_afterKey = false;
};

} // namespace quorvel
