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

// Writes the pretty layout directly rather than through a JsonValue, which would copy every
// text. Hands the text to `sink` in pieces of about kPieceBytes.
template <typename Range, typename Get>
void writeText(const Range &entries, Get get, const TextSink &sink)
{
    if (std::ranges::empty(entries)) {
        sink("[]");
        return;
    }
    constexpr std::size_t kPieceBytes = 1 << 20;
    std::string out;
    out.reserve(kPieceBytes + (kPieceBytes >> 2));
    out += "[\n";
    bool first = true;
    for (const auto &item : entries) {
        const JsonEntry &entry = get(item);
        if (!first)
            out += ",\n";
        first = false;
        out += "  {\n";
        appendMember(out, "id", entry.id(), false);
        appendMember(out, "name", entry.name(), false);
        appendMember(out, "rawJson", entry.rawJson(), false);
        appendMember(out, "createdAt", entry.createdAt().toString(), false);
        appendMember(out, "updatedAt", entry.updatedAt().toString(), true);
        out += "  }";
        if (out.size() >= kPieceBytes) {
            sink(out);
            out.clear();
        }
    }
    out += "\n]";
    sink(out);
}

const JsonEntry &itself(const JsonEntry &entry)
{
    return entry;
}

const JsonEntry &pointee(const std::shared_ptr<JsonEntry> &entry)
{
    return *entry;
}

std::string collect(auto write)
{
    std::string text;
    write([&text](std::string_view piece) { text += piece; });
    return text;
}

} // namespace

void writeEntriesFile(std::span<const JsonEntry> entries, const TextSink &sink)
{
    writeText(entries, itself, sink);
}

std::string entriesFileText(std::span<const JsonEntry> entries)
{
    return collect([&](const TextSink &sink) { writeText(entries, itself, sink); });
}

std::string entriesFileText(const EntryList &entries)
{
    return collect([&](const TextSink &sink) { writeText(entries, pointee, sink); });
}

std::vector<JsonEntry> parseEntriesFile(std::string_view text)
{
    constexpr std::string_view bom = "\xEF\xBB\xBF";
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
            entries.push_back(JsonEntry::fromJson(std::move(elements[i].asObject())));
        } catch (const FormatError &error) {
            throw FormatError("element " + std::to_string(i + 1) + ": " + error.message());
        }
    }
    return entries;
}

void sortNewestFirst(EntryList &entries)
{
    std::ranges::stable_sort(
        entries, [](const auto &a, const auto &b) { return a->updatedAt().instant() > b->updatedAt().instant(); });
}

} // namespace quorvel
