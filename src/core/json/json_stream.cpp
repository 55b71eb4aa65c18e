#include "core/json/json_stream.h"

#include <cstring>
#include <functional>

#include "core/json/pretty_json_emitter.h"

namespace quorvel {

RepeatedKeyInStream::RepeatedKeyInStream(const std::string &key, std::size_t byteOffset)
    : FormatError("Repeated key \"" + key + "\": a document this large is streamed, and cannot move its last value to its first place"),
      m_byteOffset(byteOffset)
{}

namespace detail {

namespace {

// Keys are mostly short: up to sixteen bytes are mixed inline (a multiply-xorshift of two
// words and the length), longer ones go to the library's hash.
std::uint64_t keyHash(std::string_view key)
{
    if (key.size() > 16)
        return std::hash<std::string_view>{}(key);
    std::uint64_t words[2] = {0, 0};
    std::memcpy(words, key.data(), key.size());
    std::uint64_t h = (words[0] ^ 0x9E3779B97F4A7C15ULL) * 0xBF58476D1CE4E5B9ULL;
    h ^= (words[1] + key.size()) * 0x94D049BB133111EBULL;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ULL;
    return h ^ (h >> 32);
}

} // namespace

void StreamKeySet::openObject()
{
    m_objects.push_back({m_hashes.size(), nullptr});
}

void StreamKeySet::closeObject()
{
    m_hashes.resize(m_objects.back().firstKey);
    m_objects.pop_back();
}

bool StreamKeySet::add(std::string_view key)
{
    const std::uint64_t hash = keyHash(key);
    Object &object = m_objects.back();
    if (object.index)
        return object.index->insert(hash).second;
    for (std::size_t i = object.firstKey; i < m_hashes.size(); ++i) {
        if (m_hashes[i] == hash)
            return false;
    }
    // A large object's hashes move to a hash set so that each key costs constant time; the
    // objects opened inside it stack their keys after its first ones.
    if (m_hashes.size() - object.firstKey + 1 == kIndexFrom) {
        object.index = std::make_unique<std::unordered_set<std::uint64_t>>(
            m_hashes.begin() + static_cast<std::ptrdiff_t>(object.firstKey), m_hashes.end());
        object.index->insert(hash);
        return true;
    }
    m_hashes.push_back(hash);
    return true;
}

} // namespace detail

namespace {

class SyntaxOnly {
public:
    static constexpr bool kDecodesStrings = false;
    void onNull() {}
    void onBool(bool) {}
    void onNumber(std::string_view, bool) {}
    void onString(std::string_view) {}
    void onKey(std::string_view) {}
    void onStartObject() {}
    void onEndObject() {}
    void onStartArray() {}
    void onEndArray() {}
};

} // namespace

void checkJsonSyntax(StreamedText &text)
{
    SyntaxOnly handler;
    detail::JsonParser<SyntaxOnly, StreamedText>(text, handler).run();
}

void writePrettyJson(StreamedText &text, const TextSink &sink, const JsonWriteOptions &options)
{
    writeStreamedJson<PrettyJsonEmitter>(text, sink, options);
}

} // namespace quorvel
