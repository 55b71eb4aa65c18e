/*
 * Tells whether an object in a JSON text names a key twice, without building the value. The parser
 * drives a handler with its events, and the handler keeps the keys of the open objects in one
 * shared vector. Each object owns the slice from its first key to the start of the next inner
 * object, until it grows large enough for a hash set of its own.
 */
#include "core/formats/repeated_key_check.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/json/json_parser.h"

namespace quorvel::formats {

namespace {

class RepeatedKeyCheck {
public:
    static constexpr bool kDecodesStrings = false;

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
        m_objects.push_back({m_keys.size(), nullptr});
    }
    void onEndObject()
    {
        // Makes the enclosing object's slice the tail of the vector again, so its next key lands
        // beside its earlier ones.
        m_keys.resize(m_objects.back().firstKey);
        m_objects.pop_back();
    }

    void onKey(std::string_view key)
    {
        if (m_found)
            return;
        Object &object = m_objects.back();
        if (object.index) {
            m_found = !object.index->emplace(key).second;
            return;
        }
        for (std::size_t i = object.firstKey; i < m_keys.size() && !m_found; ++i)
            m_found = m_keys[i] == key;
        m_keys.emplace_back(key);
        // Larger objects move their keys into a hash set: constant time per key.
        if (m_keys.size() - object.firstKey == kIndexFrom) {
            // From the 16th key on, the object leaves the vector, and an inner object then starts
            // at the same `firstKey`. A repeat among these keys was already noted above.
            object.index = std::make_unique<std::unordered_set<std::string>>(
                std::make_move_iterator(m_keys.begin() + static_cast<std::ptrdiff_t>(object.firstKey)),
                std::make_move_iterator(m_keys.end()));
            m_keys.resize(object.firstKey);
        }
    }

private:
    static constexpr std::size_t kIndexFrom = 16;

    struct Object {
        std::size_t firstKey;
        std::unique_ptr<std::unordered_set<std::string>> index;
    };

    bool m_found = false;
    std::vector<Object> m_objects;
    std::vector<std::string> m_keys; // keys of the open small objects, innermost last
};

} // namespace

bool hasRepeatedKey(std::string_view jsonText)
{
    RepeatedKeyCheck check;
    detail::parseJsonText(jsonText, check);
    return check.found();
}

} // namespace quorvel::formats
