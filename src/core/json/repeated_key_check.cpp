#include "core/json/repeated_key_check.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/json/json_parser.h"

namespace quorvel {

namespace {

// A parser handler that notes the first key an open object already has. Keys are views into the
// text; only a key with escapes, which the parser decodes into its scratch buffer, is copied.
class RepeatedKeyCheck {
public:
    static constexpr bool kDecodesStrings = false;

    explicit RepeatedKeyCheck(std::string_view text) : m_text(text) {}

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
            if (count + 1 == kIndexFrom) {
                object.index = std::make_unique<std::unordered_set<std::string_view>>(
                    m_keys.begin() + static_cast<std::ptrdiff_t>(object.firstKey), m_keys.end());
                object.index->insert(key);
            }
        }
        m_keys.push_back(key);
        if (m_found) {
            // Nothing more to learn: the rest of the text is only checked.
            m_objects.clear();
            m_keys.clear();
        }
    }

private:
    static constexpr std::size_t kIndexFrom = 16;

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

} // namespace

bool hasRepeatedKey(std::string_view jsonText)
{
    RepeatedKeyCheck check(jsonText);
    detail::parseJsonText(jsonText, check);
    return check.found();
}

} // namespace quorvel
