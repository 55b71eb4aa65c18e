/*
 * Turns the path of a member or element into a byte offset by scanning the JSON text again, since
 * a parsed value keeps no positions. jsonPathOffset() moves one Scanner forward, a container per
 * path step, and skips the siblings before the wanted one without building them. The scan checks
 * no syntax and relies on text that has already been parsed. appendWarnings() starts a new scan
 * for each warning, so its cost grows with their number times the text length.
 */
#include "core/formats/json_path_offset.h"

#include "core/json/json_reader.h"

namespace quorvel::formats {

namespace {

class Scanner {
public:
    explicit Scanner(std::string_view json) : m_json(json) {}

    void skipSpace()
    {
        while (m_at < m_json.size() &&
               (m_json[m_at] == ' ' || m_json[m_at] == '\n' || m_json[m_at] == '\r' || m_json[m_at] == '\t'))
            ++m_at;
    }

    // Past the string that starts at the quote under the cursor; its raw text between the quotes.
    std::string_view skipString()
    {
        // A backslash takes the next character with it, so the escaped quote in "a\"b" does not
        // end the string. That jump can pass the end of the text, hence the std::min below.
        const std::size_t start = ++m_at;
        while (m_at < m_json.size() && m_json[m_at] != '"')
            m_at += m_json[m_at] == '\\' ? 2 : 1;
        const std::string_view raw = m_json.substr(start, std::min(m_at, m_json.size()) - start);
        ++m_at;
        return raw;
    }

    void skipValue()
    {
        skipSpace();
        const char first = peek();
        if (first == '"') {
            skipString();
            return;
        }
        if (first != '{' && first != '[') {
            while (m_at < m_json.size() && std::string_view(",}] \n\r\t").find(m_json[m_at]) == std::string_view::npos)
                ++m_at;
            return;
        }
        // One counter serves both bracket kinds, because valid JSON closes them in matching order.
        // [1,{"a":"]"}] counts 1, 2, 1, 0; the bracket inside the string is passed over by
        // skipString() and never counted.
        std::size_t depth = 0;
        while (m_at < m_json.size()) {
            const char c = m_json[m_at];
            if (c == '"') {
                skipString();
                continue;
            }
            ++m_at;
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0)
                    return;
            }
        }
    }

    // Past the separator after a member or element; false at the container's end.
    bool next()
    {
        skipSpace();
        if (m_at < m_json.size() && m_json[m_at] == ',') {
            ++m_at;
            skipSpace();
            return true;
        }
        return false;
    }

    // A mutable reference, so that jsonPathOffset() can step over an opening bracket or a colon
    // itself.
    std::size_t &at()
    {
        return m_at;
    }
    [[nodiscard]] char peek() const
    {
        return m_at < m_json.size() ? m_json[m_at] : '\0';
    }

private:
    std::string_view m_json;
    std::size_t m_at = 0;
};

std::string decodedName(std::string_view raw)
{
    if (raw.find('\\') == std::string_view::npos)
        return std::string(raw);
    std::string quoted;
    quoted.reserve(raw.size() + 2);
    quoted += '"';
    quoted += raw;
    quoted += '"';
    try {
        return parseJson(quoted).asString();
    } catch (...) {
        return std::string(raw);
    }
}

} // namespace

std::size_t jsonPathOffset(std::string_view json, std::span<const std::string> path)
{
    Scanner scanner(json);
    scanner.skipSpace();
    std::size_t found = scanner.at();
    for (std::size_t step = 0; step < path.size(); ++step) {
        const char open = scanner.peek();
        // A scalar has nothing inside it, so the rest of the path is dropped and the scalar's own
        // offset stands.
        if (open != '{' && open != '[')
            return found;
        ++scanner.at();
        scanner.skipSpace();
        bool reached = false;
        if (open == '{') {
            while (scanner.peek() == '"') {
                const std::size_t nameAt = scanner.at();
                const std::string name = decodedName(scanner.skipString());
                scanner.skipSpace();
                ++scanner.at(); // ':'
                scanner.skipSpace();
                if (name == path[step]) {
                    // Only the last step reports the name; earlier ones move on to the value,
                    // where the next step expects the cursor. In {"a": [1, 22]} the path a gives
                    // 1, the path a, 1 goes through the array at 6 and gives 10, and a, 5 falls
                    // back to 6.
                    found = step + 1 == path.size() ? nameAt : scanner.at();
                    reached = true;
                    break;
                }
                scanner.skipValue();
                if (!scanner.next())
                    break;
            }
        } else {
            // An empty step counts as index 0; std::stoul throws on text that holds no number.
            const std::size_t index = std::stoul(path[step].empty() ? "0" : path[step]);
            for (std::size_t i = 0; scanner.peek() != ']' && scanner.peek() != '\0'; ++i) {
                if (i == index) {
                    found = scanner.at();
                    reached = true;
                    break;
                }
                scanner.skipValue();
                if (!scanner.next())
                    break;
            }
        }
        if (!reached)
            return found;
    }
    return found;
}

void appendWarnings(std::string_view json, const std::vector<PathWarning> &found, ConversionWarnings &warnings)
{
    // The text the value was read from, trimmed as the readers trim it.
    const std::size_t start = json.find_first_not_of(" \t\r\n");
    const std::size_t lead = start == std::string_view::npos ? 0 : start;
    for (const PathWarning &warning : found)
        warnings.push_back({lead + jsonPathOffset(json.substr(lead), warning.path), warning.message});
}

} // namespace quorvel::formats
