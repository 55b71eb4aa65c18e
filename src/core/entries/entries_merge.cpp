#include "core/entries/entries_merge.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace quorvel {

namespace {

using ById = std::unordered_map<std::string_view, const JsonEntry *>;

ById indexById(std::span<const JsonEntry> entries)
{
    ById index;
    index.reserve(entries.size());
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
    const bool changedHere = !base || !(*base == memory);
    return changedHere ? memory : disk;
}

} // namespace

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
        merged.push_back(there ? winner(*there, entry, find(before, entry.id())) : entry);
    }
    // Entries new on disk go where their date puts them; the memory order stays as it was.
    for (const JsonEntry &entry : onDisk) {
        if (find(memory, entry.id()) || find(before, entry.id()))
            continue;
        const Instant at = entry.updatedAt().instant();
        const auto place =
            std::ranges::find_if(merged, [&](const JsonEntry &other) { return other.updatedAt().instant() < at; });
        merged.insert(place, entry);
    }
    return merged;
}

} // namespace quorvel
