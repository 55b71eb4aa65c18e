#pragma once
// The parsed form of a JSON document: null, boolean, integer, floating value, text, array or
// object. Objects keep their members in first-occurrence order; setting an existing key
// replaces its value in place. Integers that do not fit 64 bits keep their exact digits.

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorvel {

class JsonValue;
struct JsonMember;

using JsonArray = std::vector<JsonValue>;

// An integer literal beyond the signed 64-bit range, kept digit for digit ("-" allowed in
// front) so that every writer gives it back unchanged.
struct BigInteger {
    std::string digits;
    friend bool operator==(const BigInteger &, const BigInteger &) = default;
};

// Members in first-occurrence order with a hash index for large objects, so that building an
// object of n members costs O(n) whatever the number of repeated keys.
class JsonObject {
public:
    using iterator = std::vector<JsonMember>::iterator;
    using const_iterator = std::vector<JsonMember>::const_iterator;

    JsonObject();
    JsonObject(const JsonObject &other);
    JsonObject(JsonObject &&other) noexcept;
    JsonObject &operator=(const JsonObject &other);
    JsonObject &operator=(JsonObject &&other) noexcept;
    ~JsonObject();

    // Sets a member: a new key goes last, an existing key keeps its position and gets `value`.
    void set(std::string key, JsonValue value);
    [[nodiscard]] const JsonValue *find(std::string_view key) const;
    [[nodiscard]] JsonValue *find(std::string_view key);
    [[nodiscard]] bool contains(std::string_view key) const
    {
        return find(key) != nullptr;
    }

    // Defined below JsonMember: clang needs the complete type to instantiate these.
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool empty() const;
    void reserve(std::size_t count);

    [[nodiscard]] const std::vector<JsonMember> &members() const
    {
        return m_members;
    }
    [[nodiscard]] iterator begin();
    [[nodiscard]] iterator end();
    [[nodiscard]] const_iterator begin() const;
    [[nodiscard]] const_iterator end() const;

    friend bool operator==(const JsonObject &a, const JsonObject &b);

private:
    [[nodiscard]] std::size_t indexOf(std::string_view key) const;
    void rebuildIndex();
    void insertIntoIndex(std::size_t memberIndex);

    std::vector<JsonMember> m_members;
    std::vector<std::uint32_t> m_slots; // open addressing: 0 empty, else member index + 1
};

class JsonValue {
public:
    enum class Kind { null, boolean, integer, bigInteger, floating, string, array, object };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : m_data(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) JsonValue(T value)
        : m_data(static_cast<std::int64_t>(value))
    {}
    JsonValue(double value) : m_data(value) {}
    JsonValue(BigInteger value) : m_data(std::move(value)) {}
    JsonValue(std::string value) : m_data(std::move(value)) {}
    JsonValue(std::string_view value) : m_data(std::string(value)) {}
    JsonValue(const char *value) : m_data(std::string(value)) {}
    JsonValue(JsonArray value) : m_data(std::move(value)) {}
    JsonValue(JsonObject value) : m_data(std::move(value)) {}

    [[nodiscard]] Kind kind() const
    {
        return static_cast<Kind>(m_data.index());
    }
    [[nodiscard]] bool isNull() const
    {
        return kind() == Kind::null;
    }
    [[nodiscard]] bool isBool() const
    {
        return kind() == Kind::boolean;
    }
    [[nodiscard]] bool isInteger() const
    {
        return kind() == Kind::integer;
    }
    [[nodiscard]] bool isBigInteger() const
    {
        return kind() == Kind::bigInteger;
    }
    [[nodiscard]] bool isDouble() const
    {
        return kind() == Kind::floating;
    }
    [[nodiscard]] bool isNumber() const
    {
        return isInteger() || isBigInteger() || isDouble();
    }
    [[nodiscard]] bool isString() const
    {
        return kind() == Kind::string;
    }
    [[nodiscard]] bool isArray() const
    {
        return kind() == Kind::array;
    }
    [[nodiscard]] bool isObject() const
    {
        return kind() == Kind::object;
    }

    // Accessors for the kind the value holds; asking for another kind throws std::bad_variant_access.
    [[nodiscard]] bool asBool() const
    {
        return std::get<bool>(m_data);
    }
    [[nodiscard]] std::int64_t asInteger() const
    {
        return std::get<std::int64_t>(m_data);
    }
    [[nodiscard]] double asDouble() const
    {
        return std::get<double>(m_data);
    }
    [[nodiscard]] const BigInteger &asBigInteger() const
    {
        return std::get<BigInteger>(m_data);
    }
    [[nodiscard]] const std::string &asString() const
    {
        return std::get<std::string>(m_data);
    }
    [[nodiscard]] std::string &asString()
    {
        return std::get<std::string>(m_data);
    }
    [[nodiscard]] const JsonArray &asArray() const
    {
        return std::get<JsonArray>(m_data);
    }
    [[nodiscard]] JsonArray &asArray()
    {
        return std::get<JsonArray>(m_data);
    }
    [[nodiscard]] const JsonObject &asObject() const
    {
        return std::get<JsonObject>(m_data);
    }
    [[nodiscard]] JsonObject &asObject()
    {
        return std::get<JsonObject>(m_data);
    }

    // The numeric value of any number kind as a double (big integers rounded); 0 otherwise.
    [[nodiscard]] double toDouble() const;

    friend bool operator==(const JsonValue &a, const JsonValue &b);

private:
    // Order matches Kind.
    std::variant<std::monostate, bool, std::int64_t, BigInteger, double, std::string, JsonArray, JsonObject> m_data;
};

struct JsonMember {
    std::string key;
    JsonValue value;
    friend bool operator==(const JsonMember &, const JsonMember &) = default;
};

inline std::size_t JsonObject::size() const
{
    return m_members.size();
}

inline bool JsonObject::empty() const
{
    return m_members.empty();
}

} // namespace quorvel
