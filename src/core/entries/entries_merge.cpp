/*
 * Combines the entries on disk with those in memory, using a base list to tell new entries from
 * removed ones. mergeEntries pairs entries by id, so two different entries that happen to share an
 * id would collapse into one; separateSharedIds gives such an entry in memory a new id through
 * movedToId. Both look entries up in indexes that only refer to the lists passed in.
 */
#include "core/entries/entries_merge.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quorvel {

namespace {

using ById = std::unordered_map<std::string_view, const JsonEntry *>;

ById indexById(std::span<const JsonEntry> entries)
{
    ById index;
    index.reserve(entries.size());
    // Keys and pointers refer into `entries`, which must outlive the index and stay unchanged. For
    // a repeated id, emplace keeps the first entry.
    for (const JsonEntry &entry : entries)
        index.emplace(entry.id(), &entry);
    return index;
}

const JsonEntry *find(const ById &index, std::string_view id)
{
    const auto found = index.find(id);
    return found == index.end() ? nullptr : found->second;
}

const JsonEntry &winner(const JsonEntry &disk, const JsonEntry &memory, const JsonEntry *base)
{
    const Instant there = disk.updatedAt().instant();
    const Instant here = memory.updatedAt().instant();
    if (there != here)
        return there > here ? disk : memory;
    // With equal dates, memory wins if its entry is new or differs from the base, even when the
    // disk changed too; an untouched one gives way to the disk.
    const bool changedHere = !base || !(*base == memory);
    return changedHere ? memory : disk;
}

EntryDateTime movedBy(const EntryDateTime &date, std::chrono::milliseconds by)
{
    return date.isUtc() ? EntryDateTime::utc(date.instant() + by) : EntryDateTime::localAt(date.instant() + by);
}

} // namespace

std::vector<JsonEntry> separateSharedIds(std::span<const JsonEntry> onDisk, std::span<const JsonEntry> inMemory,
                                         std::span<const JsonEntry> base, std::span<const JsonEntry> lastOnDisk)
{
    const ById disk = indexById(onDisk);
    const ById before = indexById(base);
    const ById known = indexById(lastOnDisk);
    std::vector<JsonEntry> result(inMemory.begin(), inMemory.end());
    std::unordered_set<std::string> taken;
    for (const JsonEntry &entry : onDisk)
        taken.insert(entry.id());
    for (const JsonEntry &entry : inMemory)
        taken.insert(entry.id());
    for (JsonEntry &entry : result) {
        const JsonEntry *there = find(disk, entry.id());
        // Left alone are entries whose id is free on disk, equal to the one there, or known from
        // either earlier list. What remains is a different entry under the same id that neither
        // list explains.
        if (!there || *there == entry || find(before, entry.id()) || find(known, entry.id()))
            continue;
        // Ids of entries made by the program are milliseconds; another id is left as it is.
        const Instant made = entry.createdAt().instant();
        if (entryIdAt(made) != entry.id())
            continue;
        auto by = std::chrono::milliseconds{1};
        // Tries later milliseconds until an id is free in both lists and among those just given
        // out: if 1000 is shared and 1001 taken, the entry gets 1002.
        while (taken.contains(entryIdAt(made + by)))
            ++by;
        JsonEntry moved = movedToId(entry, entryIdAt(made + by));
        taken.insert(moved.id());
        entry = std::move(moved);
    }
    return result;
}

JsonEntry movedToId(const JsonEntry &entry, const std::string &id)
{
    long long from = 0;
    long long to = 0;
    const bool numeric = std::from_chars(entry.id().data(), entry.id().data() + entry.id().size(), from).ec ==
                             std::errc() &&
                         std::from_chars(id.data(), id.data() + id.size(), to).ec == std::errc();
    // Both dates shift by the difference between the ids, so an id made from createdAt still fits
    // it: from 1000 to 1002 both move 2 ms. If either id does not start with a number, the dates
    // stay.
    const auto by = std::chrono::milliseconds{numeric ? to - from : 0};
    return JsonEntry(id, entry.name(), entry.rawJson(), movedBy(entry.createdAt(), by), movedBy(entry.updatedAt(), by));
}

std::vector<JsonEntry> mergeEntries(std::span<const JsonEntry> onDisk, std::span<const JsonEntry> inMemory,
                                    std::span<const JsonEntry> base)
{
    const ById disk = indexById(onDisk);
    const ById memory = indexById(inMemory);
    const ById before = indexById(base);

    std::vector<JsonEntry> merged;
    merged.reserve(inMemory.size() + onDisk.size());
    for (const JsonEntry &entry : inMemory) {
        const JsonEntry *there = find(disk, entry.id());
        // An entry missing on disk is kept, whether or not the base has it.
        merged.push_back(there ? winner(*there, entry, find(before, entry.id())) : entry);
    }
    // Entries new on disk go where their date puts them; the memory order stays as it was.
    for (const JsonEntry &entry : onDisk) {
        // One that the base has but memory lacks was removed here, so it is not brought back.
        if (find(memory, entry.id()) || find(before, entry.id()))
            continue;
        const Instant at = entry.updatedAt().instant();
        // The place is before the first strictly older entry: 40 goes between 50 and 30, and after
        // another 40. With none older it goes to the end.
        const auto place =
            std::ranges::find_if(merged, [&](const JsonEntry &other) { return other.updatedAt().instant() < at; });
        merged.insert(place, entry);
    }
    return merged;
}

} // namespace quorvel
