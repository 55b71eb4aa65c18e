/*
 * Keeps an object's members in one vector and, from 16 members on, a hash index of their positions
 * beside it. Setting and finding both go through indexOf, which scans the vector while the index
 * is empty and probes the index afterwards. Slots hold positions, not pointers, so they stay right
 * when the vector grows or the object is copied. Code that iterates mutably must leave keys alone,
 * because a slot depends on the key's hash at insertion.
 */
#include "core/json/json_value.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace quorvel {

namespace {

// Small objects are searched linearly; the index pays off from here on.
constexpr std::size_t kIndexThreshold = 16;
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

std::size_t hashKey(std::string_view key)
{
    return std::hash<std::string_view>{}(key);
}

} // namespace

// Defaulted here because JsonMember, which holds a JsonValue, is still incomplete where the class
// is declared.
JsonObject::JsonObject() = default;
JsonObject::JsonObject(const JsonObject &other) = default;
JsonObject::JsonObject(JsonObject &&other) noexcept = default;
JsonObject &JsonObject::operator=(const JsonObject &other) = default;
JsonObject &JsonObject::operator=(JsonObject &&other) noexcept = default;
JsonObject::~JsonObject() = default;

JsonObject::iterator JsonObject::begin()
{
    return m_members.begin();
}
JsonObject::iterator JsonObject::end()
{
    return m_members.end();
}
JsonObject::const_iterator JsonObject::begin() const
{
    return m_members.begin();
}
JsonObject::const_iterator JsonObject::end() const
{
    return m_members.end();
}

void JsonObject::reserve(std::size_t count)
{
    m_members.reserve(count);
}

std::size_t JsonObject::indexOf(std::string_view key) const
{
    if (m_slots.empty()) {
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            if (m_members[i].key == key)
                return i;
        }
        return kNotFound;
    }
    // The slot count is a power of two, so the mask acts as a modulo. At least half of the slots
    // stay empty, which is what ends this loop for an absent key.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hashKey(key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = m_slots[slot];
        if (entry == 0)
            return kNotFound;
        if (m_members[entry - 1].key == key)
            return entry - 1;
    }
}

// Expects a key that is not indexed yet and a free slot; it does not look for duplicates.
void JsonObject::insertIntoIndex(std::size_t memberIndex)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hashKey(m_members[memberIndex].key) & mask;
    while (m_slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = static_cast<std::uint32_t>(memberIndex + 1);
}

// Sixteen members give 32 slots; the seventeenth makes 34 > 32, so set rebuilds with 64.
void JsonObject::rebuildIndex()
{
    std::size_t capacity = 32;
    while (capacity < m_members.size() * 2)
        capacity *= 2;
    m_slots.assign(capacity, 0);
    for (std::size_t i = 0; i < m_members.size(); ++i)
        insertIntoIndex(i);
}

void JsonObject::set(std::string key, JsonValue value)
{
    if (const std::size_t existing = indexOf(key); existing != kNotFound) {
        m_members[existing].value = std::move(value);
        return;
    }
    // Appended before the index is touched, so a rebuild already covers the new member and only
    // the last branch inserts it singly.
    m_members.push_back(JsonMember{std::move(key), std::move(value)});
    if (m_slots.empty()) {
        if (m_members.size() >= kIndexThreshold)
            rebuildIndex();
    } else if (m_members.size() * 2 > m_slots.size()) {
        rebuildIndex();
    } else {
        insertIntoIndex(m_members.size() - 1);
    }
}

const JsonValue *JsonObject::find(std::string_view key) const
{
    const std::size_t index = indexOf(key);
    return index == kNotFound ? nullptr : &m_members[index].value;
}

JsonValue *JsonObject::find(std::string_view key)
{
    const std::size_t index = indexOf(key);
    return index == kNotFound ? nullptr : &m_members[index].value;
}

// Order counts: the same members in another order compare unequal. The index is derived data and
// is left out.
bool operator==(const JsonObject &a, const JsonObject &b)
{
    return a.m_members == b.m_members;
}

double JsonValue::toDouble() const
{
    switch (kind()) {
    case Kind::integer:
        return static_cast<double>(asInteger());
    case Kind::floating:
        return asDouble();
    case Kind::bigInteger: {
        // from_chars: locale-independent, and no exception for digits beyond a double's range.
        const std::string &digits = asBigInteger().digits;
        double value = 0.0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars leaves value untouched here, so the sign of the digits picks the infinity.
        if (result.ec == std::errc::result_out_of_range)
            return digits.starts_with('-') ? -HUGE_VAL : HUGE_VAL;
        return value;
    }
    default:
        return 0.0;
    }
}

// The variant compares the held kind first, so integer 1 and floating 1.0 are unequal.
bool operator==(const JsonValue &a, const JsonValue &b)
{
    return a.m_data == b.m_data;
}

} // namespace quorvel
