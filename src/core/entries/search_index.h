#pragma once
// The deep search over a whole list, fast enough for every keystroke: what the search needs
// from an entry's JSON (its keys and values, lower-cased, in document order) is derived once
// and kept until the entry's name or JSON text changes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/entries/deep_search.h"
#include "core/entries/json_entry.h"

namespace quorvel {

// Gives the same results as matchEntry. Holds derived data for the entries it has seen (about
// the size of their JSON texts); entries that leave the list are forgotten on the next filter.
// Not thread-safe: use it on the thread that owns the list (the model of the saved-entries pane
// holds one).
class SearchIndex {
public:
    SearchIndex();
    ~SearchIndex();
    SearchIndex(SearchIndex &&) noexcept;
    SearchIndex &operator=(SearchIndex &&) noexcept;

    // The list as the pane shows it for `query` (as typed): every entry without a match when the
    // trimmed query is empty, otherwise only the entries that match, in list order.
    [[nodiscard]] std::vector<EntryMatch> filter(const EntryList &entries, std::string_view query);

    // matchEntry for one entry with a needle prepared by searchNeedle.
    [[nodiscard]] std::optional<SearchMatch> matchNeedle(const JsonEntry &entry, std::string_view needle);

    // Derives what is missing for `entries` now, so that the first keystroke does not pay for it
    // (about 10 ms per MB of JSON). The loading task can do it on its worker thread right after
    // loadAll(), before anyone else sees the entries, and hand the index over with the list.
    void prepare(const EntryList &entries);

    // Number of entries with derived data held.
    [[nodiscard]] std::size_t size() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quorvel
