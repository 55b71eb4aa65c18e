/*
 * Walks a TOML text once and finds where nesting first passes the limit, without building any of
 * the document. DepthScan::run picks one step at a time by m_expect, and the steps share the
 * position m_at. Depth flows from the last header (m_tableDepth) or the innermost open bracket
 * (m_open) through the key parts into m_valueDepth, which value() checks and records for a bracket
 * it opens. The first fault ends the scan.
 */
#include "core/formats/toml_depth_check.h"

#include <algorithm>
#include <vector>

namespace quorvel::formats {

namespace {

bool isBareKeyChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Iterative, so that the scan itself needs no stack however deep the text asks to go.
class DepthScan {
public:
    DepthScan(std::string_view text, std::size_t limit) : m_text(text), m_limit(limit) {}

    // A step has to move m_at or change m_expect, otherwise this loop would not end.
    std::optional<std::size_t> run()
    {
        while (!m_fault && m_at < m_text.size()) {
            switch (m_expect) {
            case Expect::statement:
                statement();
                break;
            case Expect::key:
                inlineKey();
                break;
            case Expect::element:
                element();
                break;
            case Expect::value:
                value();
                break;
            case Expect::afterValue:
                afterValue();
                break;
            }
        }
        return m_fault;
    }

private:
    enum class Expect { statement, key, element, value, afterValue };
    struct Open {
        bool array = false;
        std::size_t depth = 0; // of the array or inline table itself
    };

    // Past the end this gives a zero byte, so lookahead needs no bounds check. A zero byte inside
    // the text looks the same, which is why loops that must run to the end also compare m_at with
    // the size.
    [[nodiscard]] char peek(std::size_t ahead = 0) const
    {
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0';
    }

    void skipSpaces()
    {
        while (peek() == ' ' || peek() == '\t')
            ++m_at;
    }

    // Spaces, line breaks and comments: what may stand between the parts of an array.
    void skipBlank()
    {
        for (;;) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                ++m_at;
            else if (c == '#')
                skipLine();
            else
                return;
        }
    }

    void skipLine()
    {
        while (m_at < m_text.size() && m_text[m_at] != '\n')
            ++m_at;
    }

    // Expects m_at on the opening quote. An empty string "" fails the test for three quotes and is
    // read as a single-line one.
    void skipString()
    {
        const char quote = peek();
        if (peek(1) == quote && peek(2) == quote) {
            m_at += 3;
            // Only double-quoted strings have escapes: stepping over two bytes keeps an escaped
            // quote from counting as a closing one.
            while (m_at < m_text.size() && !(peek() == quote && peek(1) == quote && peek(2) == quote))
                m_at += quote == '"' && peek() == '\\' ? 2 : 1;
            m_at += 3;
            // Up to two quotes right before the closing three belong to the text.
            for (int extra = 0; extra < 2 && peek() == quote; ++extra)
                ++m_at;
            // An unclosed string or a final backslash can carry m_at past the end.
            m_at = std::min(m_at, m_text.size());
            return;
        }
        ++m_at;
        // A single-line string ends at the line break even when unclosed, so one missing quote
        // does not hide the lines below. For the same reason a backslash right before the break is
        // stepped over alone.
        while (m_at < m_text.size() && peek() != quote && peek() != '\n')
            m_at += quote == '"' && peek() == '\\' && peek(1) != '\n' ? 2 : 1;
        if (peek() == quote)
            ++m_at;
    }

    // A dotted key below a table or inline table at `containerDepth`; leaves the depth of its
    // value in m_valueDepth.
    void keyPath(std::size_t containerDepth)
    {
        // Each part adds a level: below a table at depth 1, the value of `b.c` lies at depth 3.
        // Without any part the value keeps the container's depth.
        std::size_t depth = containerDepth;
        for (;;) {
            skipSpaces();
            const std::size_t start = m_at;
            if (peek() == '"' || peek() == '\'')
                skipString();
            else
                while (isBareKeyChar(peek()))
                    ++m_at;
            if (m_at == start)
                break;
            // With a limit of 2, `a.b.c` stops at offset 4, where the third part starts.
            if (++depth > m_limit) {
                m_fault = start;
                return;
            }
            skipSpaces();
            if (peek() != '.')
                break;
            ++m_at;
        }
        m_valueDepth = depth;
    }

    void statement()
    {
        skipBlank();
        if (m_at >= m_text.size())
            return;
        if (peek() == '[') {
            const std::size_t start = m_at;
            const bool arrayOfTables = peek(1) == '[';
            m_at += arrayOfTables ? 2 : 1;
            keyPath(0);
            // `[[a.b]]` gives 2 for its parts and 1 for the array element, so a key `c` below it
            // lies at depth 4. Header parts count from the root, whatever table came before.
            m_tableDepth = m_valueDepth + (arrayOfTables ? 1 : 0);
            if (!m_fault && m_tableDepth > m_limit)
                m_fault = start;
            skipLine();
            return;
        }
        keyPath(m_tableDepth);
        skipSpaces();
        // A missing "=" is not told here; the scan reads on as if a value followed.
        if (peek() == '=')
            ++m_at;
        m_expect = Expect::value;
    }

    void inlineKey()
    {
        skipBlank();
        // Reached for an empty table and after a trailing comma. m_open is not empty here, since
        // Expect::key is set only while an inline table is open.
        if (peek() == '}') {
            ++m_at;
            m_open.pop_back();
            m_expect = Expect::afterValue;
            return;
        }
        keyPath(m_open.back().depth);
        skipSpaces();
        if (peek() == '=')
            ++m_at;
        m_expect = Expect::value;
    }

    void element()
    {
        skipBlank();
        // Closing before a value is read means an empty array at the limit passes: `a = [[]]` is
        // fine with a limit of 2.
        if (peek() == ']') {
            ++m_at;
            m_open.pop_back();
            m_expect = Expect::afterValue;
            return;
        }
        m_valueDepth = m_open.back().depth + 1;
        m_expect = Expect::value;
    }

    void value()
    {
        skipSpaces();
        m_expect = Expect::afterValue;
        const char c = peek();
        // keyPath has already checked keys, so this catches array elements. With a limit of 2, `a
        // = [[1]]` has its arrays at depths 1 and 2 and the number at 3, and stops at offset 6.
        if (m_valueDepth > m_limit && c != '\n' && c != '\r' && c != '#') {
            m_fault = m_at;
            return;
        }
        if (c == '"' || c == '\'') {
            skipString();
        } else if (c == '[' || c == '{') {
            ++m_at;
            // The bracket takes the depth of the value it is; its elements or keys count from
            // there.
            m_open.push_back({c == '[', m_valueDepth});
            m_expect = c == '[' ? Expect::element : Expect::key;
        } else {
            // A number, date, time or word: up to the next space or delimiter.
            for (char d = peek(); m_at < m_text.size(); d = peek()) {
                if (d == ' ' || d == '\t' || d == '\n' || d == '\r' || d == ',' || d == ']' || d == '}' || d == '#')
                    break;
                ++m_at;
            }
        }
    }

    void afterValue()
    {
        // Outside all brackets a statement ends with its line, so whatever follows the value is
        // skipped.
        if (m_open.empty()) {
            skipLine();
            m_expect = Expect::statement;
            return;
        }
        skipBlank();
        const char c = peek();
        if (c == ',') {
            ++m_at;
            m_expect = m_open.back().array ? Expect::element : Expect::key;
        } else if (c == (m_open.back().array ? ']' : '}')) {
            // m_expect stays afterValue, because the bracket just closed was itself a value of the
            // one around it.
            ++m_at;
            m_open.pop_back();
        } else if (c == '"' || c == '\'') {
            skipString(); // not TOML; passed over for the library to refuse
        } else if (m_at < m_text.size()) {
            // Moves on byte by byte to the next comma or closing bracket. This also covers the
            // time in `[1979-05-27 07:32:00]`, since value() stops at the space.
            ++m_at;
        }
    }

    std::string_view m_text;
    std::size_t m_limit;
    std::size_t m_at = 0;
    Expect m_expect = Expect::statement;
    std::size_t m_tableDepth = 0; // of the table the last header opened
    std::size_t m_valueDepth = 0; // of the value about to be read
    std::vector<Open> m_open;     // arrays and inline tables around the current point
    std::optional<std::size_t> m_fault;
};

} // namespace

std::optional<std::size_t> firstTooDeepInToml(std::string_view text, std::size_t limit)
{
    return DepthScan(text, limit).run();
}

} // namespace quorvel::formats
