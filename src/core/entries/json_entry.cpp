/*
 * Builds entries, either new from a clock instant or from a parsed JSON object, and turns them
 * back into JSON. A new entry takes its id and both dates from one instant, so they agree. The raw
 * text sits behind a shared pointer to a constant string, which lets copies of an entry share it;
 * setting new text swaps the pointer and leaves the other copies as they were.
 */
#include "core/entries/json_entry.h"

#include <unordered_set>

#include "core/format_error.h"

namespace quorvel {

namespace {

// Returns a reference into `object`, so that fromJson() can move the text out instead of copying
// it.
std::string &requiredString(JsonObject &object, std::string_view key)
{
    JsonValue *value = object.find(key);
    if (!value)
        throw FormatError("member \"" + std::string(key) + "\" is missing");
    if (!value->isString())
        throw FormatError("member \"" + std::string(key) + "\" is not a string");
    return value->asString();
}

EntryDateTime requiredDate(JsonObject &object, std::string_view key)
{
    const std::string &text = requiredString(object, key);
    auto date = EntryDateTime::parse(text);
    if (!date)
        throw FormatError("member \"" + std::string(key) + "\" is not a date-time: " + text);
    return *date;
}

} // namespace

std::string entryIdAt(Instant instant)
{
    // Rounds down to whole milliseconds: 1234567 microseconds give "1234". Instants within one
    // millisecond therefore share an id.
    return std::to_string(std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count());
}

JsonEntry::JsonEntry(std::string id, std::string name, std::string rawJson, EntryDateTime createdAt,
                     EntryDateTime updatedAt)
    : m_id(std::move(id)), m_name(std::move(name)), m_rawJson(std::make_shared<const std::string>(std::move(rawJson))),
      m_createdAt(createdAt), m_updatedAt(updatedAt)
{}

JsonEntry JsonEntry::create(std::string name, std::string rawJson, Instant now)
{
    const auto at = EntryDateTime::localAt(now);
    return JsonEntry(entryIdAt(now), std::move(name), std::move(rawJson), at, at);
}

JsonEntry JsonEntry::create(std::string name, std::string rawJson, const EntryList &existing, Instant now)
{
    std::unordered_set<std::string_view> taken;
    taken.reserve(existing.size());
    for (const auto &entry : existing)
        if (entry)
            taken.insert(entry->id());
    // Moves the instant itself, not just the id, so the dates follow: with 1000 and 1001 taken, an
    // entry made at 1000 gets id 1002 and dates 2 ms later.
    while (taken.contains(entryIdAt(now)))
        now += std::chrono::milliseconds{1};
    return create(std::move(name), std::move(rawJson), now);
}

JsonObject JsonEntry::toJson() const
{
    JsonObject object;
    object.reserve(5);
    object.set("id", m_id);
    object.set("name", m_name);
    object.set("rawJson", *m_rawJson);
    object.set("createdAt", m_createdAt.toString());
    object.set("updatedAt", m_updatedAt.toString());
    return object;
}

JsonEntry JsonEntry::fromJson(JsonObject object)
{
    // Check everything before moving any text out.
    requiredString(object, "id");
    requiredString(object, "name");
    requiredString(object, "rawJson");
    const EntryDateTime createdAt = requiredDate(object, "createdAt");
    const EntryDateTime updatedAt = requiredDate(object, "updatedAt");
    // Each argument moves from a different member, so the order in which they are evaluated does
    // not matter.
    return JsonEntry(std::move(requiredString(object, "id")), std::move(requiredString(object, "name")),
                     std::move(requiredString(object, "rawJson")), createdAt, updatedAt);
}

void JsonEntry::setRawJson(std::string rawJson)
{
    m_rawJson = std::make_shared<const std::string>(std::move(rawJson));
}

void JsonEntry::setRawJson(std::shared_ptr<const std::string> rawJson)
{
    // A null pointer becomes an empty text, because toJson() and the comparison dereference
    // m_rawJson without a check.
    m_rawJson = rawJson ? std::move(rawJson) : std::make_shared<const std::string>();
}

bool operator==(const JsonEntry &a, const JsonEntry &b)
{
    // Copies share their text, so the pointers usually settle it without reading the texts.
    return a.m_id == b.m_id && a.m_name == b.m_name && (a.m_rawJson == b.m_rawJson || *a.m_rawJson == *b.m_rawJson) &&
           a.m_createdAt == b.m_createdAt && a.m_updatedAt == b.m_updatedAt;
}

} // namespace quorvel
