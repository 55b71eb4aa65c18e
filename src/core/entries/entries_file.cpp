/*
 * Writes entries as a JSON array and reads such a file back. The writing functions share
 * writeText, which fills a ChunkedOutput; with a sink the text leaves in pieces and finish ends
 * the run, without one take returns it as a string. parseEntriesFile goes the other way through
 * parseJson and JsonEntry::fromJson, and sortNewestFirst orders a list by date.
 */
#include "core/entries/entries_file.h"

#include <algorithm>

#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace quorvel {

namespace {

void appendMember(std::string &out, std::string_view key, std::string_view value, bool last)
{
    out += "    ";
    appendJsonString(out, key);
    out += ": ";
    appendJsonString(out, value);
    out += last ? "\n" : ",\n";
}

// An entry's JSON, which may be a document of many megabytes, goes to the output in slices, so
// that the write never holds its escaped form whole.
void appendLongMember(ChunkedOutput &output, std::string_view key, std::string_view value)
{
    // A value of 600,000 bytes goes out as two slices of 262,144 and one of 75,712, with a chance
    // to flush after each. An empty value skips the loop and still gets both its quotes.
    constexpr std::size_t kSlice = std::size_t{1} << 18;
    std::string &out = output.text();
    out += "    ";
    appendJsonString(out, key);
    out += ": \"";
    for (std::size_t at = 0; at < value.size(); at += kSlice) {
        appendJsonStringContent(out, value.substr(at, kSlice));
        output.mayFlush();
    }
    // The comma is fixed, so another member has to follow this one; writeText ends the object with
    // "updatedAt".
    out += "\",\n";
}

// Writes the pretty layout directly rather than through a JsonValue, which would copy every
// text.
template <typename Range, typename Get>
void writeText(const Range &entries, Get get, ChunkedOutput &output)
{
    // `get` turns an item of the range into its entry, so that one body serves both plain entries
    // and shared pointers.
    std::string &out = output.text();
    if (std::ranges::empty(entries)) {
        out += "[]";
        return;
    }
    out += "[\n";
    bool first = true;
    for (const auto &item : entries) {
        const JsonEntry &entry = get(item);
        // The separator goes before each entry but the first, which avoids a trailing comma
        // without knowing which entry is last.
        if (!first)
            out += ",\n";
        first = false;
        out += "  {\n";
        appendMember(out, "id", entry.id(), false);
        appendMember(out, "name", entry.name(), false);
        appendLongMember(output, "rawJson", entry.rawJson());
        appendMember(out, "createdAt", entry.createdAt().toString(), false);
        appendMember(out, "updatedAt", entry.updatedAt().toString(), true);
        out += "  }";
        output.mayFlush();
    }
    out += "\n]";
}

const JsonEntry &itself(const JsonEntry &entry)
{
    return entry;
}

// Dereferences without a check, so the list must hold no null pointers.
const JsonEntry &pointee(const std::shared_ptr<JsonEntry> &entry)
{
    return *entry;
}

} // namespace

void writeEntriesFile(std::span<const JsonEntry> entries, const TextSink &sink)
{
    // A save goes to disk in large writes: 64 KB pieces made a 10 MB save about 15 % slower.
    constexpr std::size_t kWriteSize = std::size_t{1} << 20;
    ChunkedOutput output(sink, kWriteSize);
    writeText(entries, itself, output);
    output.finish();
}

std::string entriesFileText(std::span<const JsonEntry> entries)
{
    ChunkedOutput output;
    writeText(entries, itself, output);
    return output.take();
}

std::string entriesFileText(const EntryList &entries)
{
    ChunkedOutput output;
    writeText(entries, pointee, output);
    return output.take();
}

std::vector<JsonEntry> parseEntriesFile(std::string_view text)
{
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    // Removed before parsing, because the mark is not part of the JSON text.
    if (text.starts_with(bom))
        text.remove_prefix(bom.size());
    JsonValue document = parseJson(text);
    if (!document.isArray())
        throw FormatError("the top level is not an array");
    JsonArray &elements = document.asArray();
    std::vector<JsonEntry> entries;
    entries.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].isObject())
            throw FormatError("element " + std::to_string(i + 1) + " is not an object");
        try {
            // The element is moved from, so `document` is used up as the loop goes on; nothing
            // reads an element again after this.
            entries.push_back(JsonEntry::fromJson(std::move(elements[i].asObject())));
        } catch (const FormatError &error) {
            // Puts the position in front of the reason. Elements are counted from 1 here, so i = 0
            // is reported as "element 1".
            throw FormatError("element " + std::to_string(i + 1) + ": " + error.message());
        }
    }
    return entries;
}

void sortNewestFirst(EntryList &entries)
{
    // Compares instants rather than written dates, so UTC and local dates mix correctly.
    std::ranges::stable_sort(
        entries, [](const auto &a, const auto &b) { return a->updatedAt().instant() > b->updatedAt().instant(); });
}

} // namespace quorvel
