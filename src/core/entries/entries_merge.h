#pragma once
// Merging the entries file, changed by another program (a second window, a synchronised folder,
// a hand edit), with this program's list, so that a write never drops an entry it has not seen.

#include <span>
#include <string>
#include <vector>

#include "core/entries/json_entry.h"

namespace quorvel {

// The list to write when the file holds `onDisk` while this program holds `inMemory`, which it
// made from `base` (what it last read from or wrote to the file, as its own list stood then).
// Entries are matched by id:
//  - only on disk: kept, unless `base` has the id (deleted here, so it stays deleted);
//  - only in memory: kept (new here, or deleted elsewhere while still wanted here);
//  - on both sides: the later updatedAt wins; with equal dates (an edit keeps the dates), the
//    side that changed the entry since `base` wins, this program's when both did.
// The result keeps the memory order; an entry taken from disk only goes before the first entry
// updated earlier than it (so a list ordered newest first stays so).
[[nodiscard]] std::vector<JsonEntry> mergeEntries(std::span<const JsonEntry> onDisk,
                                                  std::span<const JsonEntry> inMemory, std::span<const JsonEntry> base);

// Two programs that make an entry in the same millisecond give both the same id. Returns
// `inMemory` with each entry that is new here (in neither `base` nor `lastOnDisk`, the file as
// this program last knew it) and whose id a different entry new on disk also has, moved to the
// next millisecond that no entry on either side uses (id and dates together), so that a merge
// keeps both entries.
[[nodiscard]] std::vector<JsonEntry> separateSharedIds(std::span<const JsonEntry> onDisk,
                                                       std::span<const JsonEntry> inMemory,
                                                       std::span<const JsonEntry> base,
                                                       std::span<const JsonEntry> lastOnDisk);

// `entry` under the id `id`, a later millisecond than its own: its dates move by as much.
// (Ids that are not milliseconds keep the dates.)
[[nodiscard]] JsonEntry movedToId(const JsonEntry &entry, const std::string &id);

} // namespace quorvel
