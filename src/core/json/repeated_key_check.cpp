#include "core/json/repeated_key_check.h"

#include <cstdint>
#include <deque>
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
            m_objects.push_back({m_keys.size(), m_decodedKeys.size(), nullptr, 0});
    }
    void onEndObject()
    {
        if (m_found)
            return;
        const Object &object = m_objects.back();
        m_keys.resize(object.firstKey);
        if (m_decodedKeys.size() != object.firstDecodedKey)
            m_decodedKeys.resize(object.firstDecodedKey);
        m_objects.pop_back();
    }

    // A key with escapes, decoded: kept for as long as its object is open.
    void onKey(std::string_view key)
    {
        if (!m_found)
            add(m_decodedKeys.emplace_back(key));
    }
    // A key as it stands in the text.
    void onVerbatimKey(std::string_view key)
    {
        if (!m_found)
            add(key);
    }

private:
    static constexpr std::size_t kIndexFrom = 16;

    // A key and a tag of its length and its first and last bytes: keys that differ mostly
    // differ there, so most comparisons are one of two words.
    struct Key {
        std::uint64_t tag;
        const char *data;

        [[nodiscard]] std::string_view text() const
        {
            return {data, static_cast<std::size_t>(tag >> 16)};
        }
    };

    static Key keyOf(std::string_view key)
    {
        if (key.empty())
            return {0, key.data()};
        const auto first = static_cast<unsigned char>(key.front());
        const auto last = static_cast<unsigned char>(key.back());
        return {(static_cast<std::uint64_t>(key.size()) << 16) | (std::uint64_t{first} << 8) | last, key.data()};
    }

    // Two bits of a 64-bit filter for a key's tag: a key whose bits are not both set yet is new
    // to its object, so most keys are added without a look at the earlier ones.
    static std::uint64_t filterBitsOf(const Key &key)
    {
        const std::uint64_t hash = key.tag * 0x9E3779B97F4A7C15ULL;
        return (std::uint64_t{1} << (hash >> 58)) | (std::uint64_t{1} << ((hash >> 52) & 63));
    }

    [[gnu::always_inline]] void add(std::string_view text)
    {
        const Key key = keyOf(text);
        Object &object = m_objects.back();
        if (object.index) {
            m_found = !object.index->insert(text).second;
        } else {
            const std::uint64_t bits = filterBitsOf(key);
            if ((object.filter & bits) == bits) {
                const Key *const end = m_keys.data() + m_keys.size();
                for (const Key *earlier = m_keys.data() + object.firstKey; earlier != end; ++earlier) {
                    if (earlier->tag == key.tag && earlier->text() == text) {
                        m_found = true;
                        break;
                    }
                }
            }
            object.filter |= bits;
            // Large objects get a hash index so that each key costs constant time.
            if (m_keys.size() - object.firstKey + 1 == kIndexFrom) {
                object.index = std::make_unique<std::unordered_set<std::string_view>>();
                for (std::size_t i = object.firstKey; i < m_keys.size(); ++i)
                    object.index->insert(m_keys[i].text());
                object.index->insert(text);
            }
        }
        m_keys.push_back(key);
        if (m_found) {
            // Nothing more to learn: the rest of the text is only checked.
            m_objects.clear();
            m_keys.clear();
        }
    }

    struct Object {
        std::size_t firstKey;
        std::size_t firstDecodedKey;
        std::unique_ptr<std::unordered_set<std::string_view>> index;
        std::uint64_t filter = 0; // filterBitsOf each key so far, until the index takes over
    };

    bool m_found = false;
    std::vector<Object> m_objects;
    std::vector<Key> m_keys; // keys of the open objects, innermost last
    std::deque<std::string> m_decodedKeys;
};

} // namespace

bool hasRepeatedKey(std::string_view jsonText)
{
    RepeatedKeyCheck check;
    detail::parseJsonText(jsonText, check);
    return check.found();
}

} // namespace quorvel
