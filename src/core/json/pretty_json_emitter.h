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
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json_number.h"
#include "core/json/json_write_options.h"
#include "core/json/json_writer.h"
#include "core/json/text_emitter.h"
#include "core/json/string_scan.h"
#include "core/text/chunked_output.h"
#include "core/text/text_block.h"

namespace quorvel {

class PrettyJsonEmitter : public TextEmitter<PrettyJsonEmitter> {
public:
    explicit PrettyJsonEmitter(ChunkedOutput output, const JsonWriteOptions &options = {})
        : TextEmitter(std::move(output)),
          m_indentWidth(options.useTab ? 1 : static_cast<std::size_t>(std::clamp(options.indentWidth, kMinIndentWidth, kMaxIndentWidth))),
          m_indent(options.useTab ? '\t' : ' '), m_compact(options.compact), m_asciiOnly(options.asciiOnly)
    {}

    // The output, holding every piece written so far.
    [[nodiscard]] ChunkedOutput &output()
    {
        m_block.moveTo(out());
        return m_output;
    }

    // A number as the JSON parser reads it.
    void onNumberLiteral(std::string_view literal, bool integerSyntax)
    {
        beforeValue();
        if (detail::literalIsNumberText(literal, integerSyntax)) {
            append(literal);
            return;
        }
        m_number.clear();
        detail::appendNumberTextOfLiteral(m_number, literal, integerSyntax);
        append(m_number);
    }
    void onInteger(std::int64_t value)
    {
        beforeValue();
        m_number.clear();
        detail::appendNumberText(m_number, value);
        append(m_number);
    }
    // Throws FormatError for a value JSON cannot hold (infinite or not a number).
    void onFloating(double value)
    {
        beforeValue();
        m_number.clear();
        appendJsonNumber(m_number, value);
        append(m_number);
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
        afterKey();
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
        afterKey();
    }

private:
    friend TextEmitter;

    [[gnu::always_inline]] void append(std::string_view piece)
    {
        m_block.append(out(), piece);
    }

    [[gnu::always_inline]] void afterKey()
    {
        if (m_compact) {
            m_block.append(out(), ':');
        } else {
            char *to = m_block.room(out(), 2);
            to[0] = ':';
            to[1] = ' ';
            m_block.advance(to + 2);
        }
        m_afterKey = true;
    }

    [[gnu::always_inline]] void verbatim(std::string_view text)
    {
        if (m_asciiOnly || text.size() > TextBlock::kLargest - 2) {
            m_block.moveTo(out());
            if (m_asciiOnly) {
                appendJsonAsciiString(out(), text);
            } else {
                std::string &o = out();
                o += '"';
                o.append(text.data(), text.size());
                o += '"';
            }
            return;
        }
        char *to = m_block.room(out(), text.size() + 2);
        *to++ = '"';
        TextBlock::copyShort(to, text.data(), text.size());
        to += text.size();
        *to++ = '"';
        m_block.advance(to);
    }

    void string(std::string_view text)
    {
        // Most texts need no escape; they are copied as the parser's plain strings are.
        if (!m_asciiOnly && detail::findStringSpecial<false>(text.data(), text.data() + text.size()) == text.data() + text.size()) {
            verbatim(text);
            return;
        }
        m_block.moveTo(out());
        if (m_asciiOnly)
            appendJsonAsciiString(out(), text);
        else
            appendJsonString(out(), text);
    }

    [[gnu::always_inline]] void scalar(std::string_view text)
    {
        beforeValue();
        append(text);
    }

    // A value in an array starts a line of its own; a member's value follows its key.
    [[gnu::always_inline]] void beforeValue()
    {
        if (m_afterKey)
            m_afterKey = false;
        else if (!m_counts.empty())
            nextLine();
    }

    [[gnu::always_inline]] void nextLine()
    {
        const bool comma = m_counts.back()++ > 0;
        if (m_output.fullWith(m_block.size())) {
            m_block.moveTo(out());
            m_output.mayFlush();
        }
        lineBreak(m_counts.size(), comma);
    }

    // A comma when asked, a line feed and the indentation of `level`, copied in one piece from
    // a line break kept long enough for the deepest line so far; compact text has only the comma.
    [[gnu::always_inline]] void lineBreak(std::size_t level, bool comma)
    {
        if (m_compact) {
            if (comma)
                m_block.append(out(), ',');
            return;
        }
        const std::size_t width = m_indentWidth * level;
        // Sixteen bytes to spare, so that the copy can move whole blocks of sixteen.
        if (m_lineBreak.size() < width + 2 + 16)
            m_lineBreak.resize(2 * width + 2 + 16, m_indent);
        const std::size_t skip = comma ? 0 : 1;
        const std::size_t count = width + 2 - skip;
        const char *from = m_lineBreak.data() + skip;
        if (count > TextBlock::kLargest) {
            append({from, count});
            return;
        }
        char *to = m_block.room(out(), count);
        for (std::size_t i = 0; i < count; i += 16)
            std::memcpy(to + i, from + i, 16);
        m_block.advance(to + count);
    }

    [[gnu::always_inline]] void open(bool array)
    {
        beforeValue();
        m_block.append(out(), array ? '[' : '{');
        m_counts.push_back(0);
    }

    [[gnu::always_inline]] void close(bool array)
    {
        const bool empty = m_counts.back() == 0;
        m_counts.pop_back();
        if (!empty)
            lineBreak(m_counts.size(), false);
        m_block.append(out(), array ? ']' : '}');
    }

    TextBlock m_block;                 // the text written since the last move to the output
    std::string m_lineBreak = ",\n";   // then indentation enough for the deepest line so far
    std::string m_number;              // the number text of a value that is not its literal
    std::vector<std::size_t> m_counts; // elements or members written so far, per open container
    std::size_t m_indentWidth;         // indent characters per level
    char m_indent;
    bool m_compact;
    bool m_asciiOnly;
    bool m_afterKey = false;
};

} // namespace quorvel
