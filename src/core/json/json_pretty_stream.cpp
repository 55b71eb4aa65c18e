#include "core/json/json_pretty_stream.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/json/json_number.h"
#include "core/json/json_parser.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace quorvel {

namespace {

// Small enough to stay in cache and cost few page faults, large enough to make few writes.
constexpr std::size_t kChunkSize = std::size_t{1} << 16;

// Checks the text and notes whether any object repeats a key: only then do the first position
// and the last value of a member differ from what a single pass can write.
class RepeatedKeyFinder {
public:
    static constexpr bool kDecodesStrings = false;

    explicit RepeatedKeyFinder(std::string_view text) : m_text(text) {}

    [[nodiscard]] bool found() const
    {
        return m_found;
    }

    void onNull() {}
    void onBool(bool) {}
    void onNumber(std::string_view, bool) {}
    void onString(std::string_view) {}
    void onStartArray() {}
    void onEndArray() {}
    void onStartObject()
    {
        if (!m_found)
            m_objects.push_back({m_keys.size(), m_decodedKeys.size(), nullptr});
    }
    void onEndObject()
    {
        if (m_found)
            return;
        m_keys.resize(m_objects.back().firstKey);
        m_decodedKeys.resize(m_objects.back().firstDecodedKey);
        m_objects.pop_back();
    }

    void onKey(std::string_view key)
    {
        if (m_found)
            return;
        // A key with escapes is decoded into the parser's scratch buffer: keep a copy.
        const std::less<const char *> before;
        if (before(key.data(), m_text.data()) || before(m_text.data() + m_text.size(), key.data()))
            key = m_decodedKeys.emplace_back(key);
        Object &object = m_objects.back();
        const std::size_t count = m_keys.size() - object.firstKey;
        if (object.index) {
            m_found = !object.index->insert(key).second;
        } else {
            for (std::size_t i = object.firstKey; i < m_keys.size(); ++i) {
                if (m_keys[i] == key) {
                    m_found = true;
                    break;
                }
            }
            // Large objects get a hash index so that each key costs constant time.
            if (count + 1 == kIndexThreshold) {
                object.index = std::make_unique<std::unordered_set<std::string_view>>(
                    m_keys.begin() + static_cast<std::ptrdiff_t>(object.firstKey), m_keys.end());
                object.index->insert(key);
            }
        }
        m_keys.push_back(key);
        if (m_found) {
            m_objects.clear();
            m_keys.clear();
        }
    }

private:
    static constexpr std::size_t kIndexThreshold = 16;

    struct Object {
        std::size_t firstKey;
        std::size_t firstDecodedKey;
        std::unique_ptr<std::unordered_set<std::string_view>> index;
    };

    std::string_view m_text;
    bool m_found = false;
    std::vector<Object> m_objects;
    std::vector<std::string_view> m_keys; // keys of the open objects, innermost last
    std::deque<std::string> m_decodedKeys;
};

// Writes the pretty layout as the parser walks the text.
class PrettyEmitter {
public:
    static constexpr bool kDecodesStrings = true;

    explicit PrettyEmitter(const TextSink &sink) : m_sink(sink)
    {
        m_out.reserve(kChunkSize + 4096);
    }

    void onNull()
    {
        scalar("null");
    }
    void onBool(bool value)
    {
        scalar(value ? "true" : "false");
    }
    void onNumber(std::string_view literal, bool integerSyntax)
    {
        beforeValue();
        detail::appendNumberTextOfLiteral(m_out, literal, integerSyntax);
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

    void finish()
    {
        if (!m_out.empty())
            m_sink(m_out);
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
        m_out += '\n';
        const std::size_t width = 2 * m_counts.size();
        if (m_indentation.size() < width)
            m_indentation.resize(2 * width, ' ');
        m_out.append(m_indentation.data(), width);
        flushIfFull();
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
            m_out.append(m_indentation.data(), 2 * m_counts.size());
        }
        m_out += bracket;
    }

    void flushIfFull()
    {
        if (m_out.size() >= kChunkSize) {
            m_sink(m_out);
            m_out.clear();
        }
    }

    const TextSink &m_sink;
    std::string m_out;
    std::string m_indentation;
    std::vector<std::size_t> m_counts; // members or elements written so far, per open container
    bool m_afterKey = false;
};

} // namespace

void writePrettyJson(std::string_view text, const TextSink &sink)
{
    RepeatedKeyFinder finder(text);
    detail::parseJsonText(text, finder);
    if (finder.found()) {
        const std::string pretty = prettyJson(parseJson(text));
        for (std::size_t i = 0; i < pretty.size(); i += kChunkSize)
            sink(std::string_view(pretty).substr(i, kChunkSize));
        return;
    }
    PrettyEmitter emitter(sink);
    detail::parseJsonText(text, emitter);
    emitter.finish();
}

} // namespace quorvel
