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
    {
        setWidth();
    }

    // The output, holding every piece written so far.
    [[nodiscard]] ChunkedOutput &output()
    {
        m_block.moveTo(out());
        return m_output;
    }

    // A number as the JSON parser reads it.
    [[gnu::always_inline]] void onNumberLiteral(std::string_view literal, bool integerSyntax)
    {
        beforeValue();
        numberLiteral(literal, integerSyntax, detail::literalIsNumberText(literal, integerSyntax));
    }
    // The same with the places of its parts (see detail::NumberLiteral), which spare a pass.
    [[gnu::always_inline]] void onNumberLiteral(const detail::NumberLiteral &literal)
    {
        beforeValue();
        numberLiteral(literal.text, literal.integerSyntax(), detail::literalIsNumberText(literal));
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
    [[gnu::always_inline]] void onVerbatimString(std::string_view text)
    {
        beforeValue();
        verbatim(text);
    }
    [[gnu::always_inline]] void onVerbatimKey(std::string_view key)
    {
        // The usual member: its line break, key and ": " written in one piece.
        const std::size_t lineBreakSize = m_width + 2;
        if (m_compact || m_asciiOnly || lineBreakSize + key.size() + 4 > TextBlock::kLargest) [[unlikely]] {
            onOtherVerbatimKey(key);
            return;
        }
        const bool comma = startLine();
        char *to = writeLineBreak(m_block.cursor(), comma); // startLine left the room
        *to++ = '"';
        TextBlock::copyShort(to, key.data(), key.size());
        to += key.size();
        to[0] = '"';
        to[1] = ':';
        to[2] = ' ';
        m_block.advance(to + 3);
        m_afterKey = true;
    }

private:
    friend TextEmitter;

    // The literal as it is when it is its number text, else the number text of its value.
    [[gnu::always_inline]] void numberLiteral(std::string_view literal, bool integerSyntax, bool isNumberText)
    {
        if (isNumberText) {
            append(literal);
            return;
        }
        char *to = m_block.room(out(), detail::kMaxNumberText);
        m_block.advance(detail::writeNumberTextOfOtherLiteral(to, literal, integerSyntax));
    }

    [[gnu::noinline]] void onOtherVerbatimKey(std::string_view key)
    {
        nextLine();
        verbatim(key);
        afterKey();
    }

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
        else if (m_depth != 0)
            nextLine();
    }

    [[gnu::always_inline]] void nextLine()
    {
        lineBreak(startLine());
    }

    // Notes the element or member whose line starts, and hands the text on where it may be cut;
    // whether a comma comes first. The block then has room for TextBlock::kLargest bytes.
    [[gnu::always_inline]] bool startLine()
    {
        const bool comma = !m_first;
        m_first = false;
        if (m_block.pastMark()) [[unlikely]]
            handOn();
        return comma;
    }

    // The block's mark is where the output would take the text written so far, or where the
    // room for a line would run out (see startLine).
    [[gnu::noinline]] void handOn()
    {
        constexpr std::size_t kLineRoomUntil = TextBlock::kSize - TextBlock::kLargest;
        if (m_output.fullWith(m_block.size())) {
            m_output.flushWith(m_block.view());
            m_block.clear();
        } else if (m_block.size() >= kLineRoomUntil) {
            m_block.moveTo(out());
        }
        m_block.setMark(std::min(m_output.roomBeforeFull(), kLineRoomUntil));
    }

    // A comma when asked, a line feed and the indentation of the open containers; compact text
    // has only the comma.
    [[gnu::always_inline]] void lineBreak(bool comma)
    {
        if (m_compact) {
            if (comma)
                m_block.append(out(), ',');
            return;
        }
        const std::size_t count = m_width + 2;
        if (count > TextBlock::kLargest) {
            append({m_lineBreak.data() + (comma ? 0 : 1), count - (comma ? 0 : 1)});
            return;
        }
        m_block.advance(writeLineBreak(m_block.room(out(), count), comma));
    }

    // Writes the line break at `to`, which has room for it and sixteen bytes more, copied in
    // blocks of sixteen from the kept one; returns its end.
    [[gnu::always_inline]] char *writeLineBreak(char *to, bool comma) const
    {
        const std::size_t skip = comma ? 0 : 1;
        const std::size_t count = m_width + 2 - skip;
        const char *from = m_lineBreak.data() + skip;
        std::memcpy(to, from, 16); // the whole of most
        for (std::size_t i = 16; i < count; i += 16)
            std::memcpy(to + i, from + i, 16);
        return to + count;
    }

    // Indentation of the open containers; the kept line break grows to hold it with sixteen
    // bytes to spare.
    void setWidth()
    {
        m_width = m_indentWidth * m_depth;
        if (!m_compact && m_lineBreak.size() < m_width + 2 + 16)
            m_lineBreak.resize(2 * m_width + 2 + 16, m_indent);
    }

    [[gnu::always_inline]] void open(bool array)
    {
        beforeValue();
        m_block.append(out(), array ? '[' : '{');
        ++m_depth;
        m_first = true;
        setWidth();
    }

    [[gnu::always_inline]] void close(bool array)
    {
        --m_depth;
        m_width -= m_indentWidth;
        if (!m_first)
            lineBreak(false);
        m_first = false; // the container closed is an element of the one around it
        m_block.append(out(), array ? ']' : '}');
    }

    TextBlock m_block;                 // the text written since the last move to the output
    std::string m_lineBreak = ",\n"; // then indentation enough for the deepest line so far
    std::string m_number;              // the number text of a value that is not its literal
    std::size_t m_depth = 0;           // open containers
    std::size_t m_indentWidth;         // indent characters per level
    std::size_t m_width = 0;           // indent characters of the open containers
    char m_indent;
    bool m_compact;
    bool m_asciiOnly;
    bool m_afterKey = false;
    bool m_first = false; // whether the innermost open container has no element or member yet
};

} // namespace quorvel
