#pragma once
// One saved entry: a named piece of JSON text with an identifier and two timestamps.

#include <memory>
#include <string>
#include <vector>

#include "core/entries/entry_time.h"
#include "core/json/json_value.h"

namespace quorvel {

class JsonEntry;

// The saved entries, shared by reference: the list, the selection, the viewer and the editor
// hold the same objects, and an edit changes the object in place.
using EntryList = std::vector<std::shared_ptr<JsonEntry>>;

// `id`, `createdAt` and `updatedAt` are fixed at creation; `name` and `rawJson` change in place
// when the entry is edited. Copying is cheap: the JSON text is shared between copies and never
// changed in place (setRawJson puts in a new text), so a copy is a consistent snapshot that
// another thread may read while the original is edited.
class JsonEntry {
public:
    JsonEntry(std::string id, std::string name, std::string rawJson, EntryDateTime createdAt, EntryDateTime updatedAt);

    // A new entry made at `now` (local time): its id is `now` in whole milliseconds since the
    // Unix epoch, and both dates are `now`.
    [[nodiscard]] static JsonEntry create(std::string name, std::string rawJson, Instant now);
    // The same, but when that millisecond is already the id of an entry in `existing`, the entry
    // is made at the next free millisecond instead (id and dates moved together), so that a new
    // entry never replaces another one that shares its id.
    [[nodiscard]] static JsonEntry create(std::string name, std::string rawJson, const EntryList &existing,
                                          Instant now);

    // The five-member object of the entries file: id, name, rawJson, createdAt, updatedAt.
    [[nodiscard]] JsonObject toJson() const;
    // Reads that object; members may come in any order and others are ignored. Throws
    // FormatError when a member is missing or not a string, or a date does not parse. Pass an
    // rvalue to move the texts instead of copying them.
    [[nodiscard]] static JsonEntry fromJson(JsonObject object);

    [[nodiscard]] const std::string &id() const
    {
        return m_id;
    }
    [[nodiscard]] const std::string &name() const
    {
        return m_name;
    }
    [[nodiscard]] const std::string &rawJson() const
    {
        return *m_rawJson;
    }
    // The JSON text as a shared, immutable string: its address changes exactly when the text is
    // replaced, so caches (the search index) can tell an edited entry from an unchanged one.
    [[nodiscard]] const std::shared_ptr<const std::string> &sharedRawJson() const
    {
        return m_rawJson;
    }
    [[nodiscard]] const EntryDateTime &createdAt() const
    {
        return m_createdAt;
    }
    [[nodiscard]] const EntryDateTime &updatedAt() const
    {
        return m_updatedAt;
    }

    void setName(std::string name)
    {
        m_name = std::move(name);
    }
    void setRawJson(std::string rawJson);
    // Takes a text that others hold too (the editor's preview of it), without a copy.
    void setRawJson(std::shared_ptr<const std::string> rawJson);

    friend bool operator==(const JsonEntry &a, const JsonEntry &b);

private:
    std::string m_id;
    std::string m_name;
    std::shared_ptr<const std::string> m_rawJson;
    EntryDateTime m_createdAt;
    EntryDateTime m_updatedAt;
};

// The id of an entry made at `instant`: its whole milliseconds since the Unix epoch, in decimal.
[[nodiscard]] std::string entryIdAt(Instant instant);

} // namespace quorvel
