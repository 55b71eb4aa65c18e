#pragma once
// The text of the entries file: a JSON array of entry objects, in the program's pretty layout.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/entries/json_entry.h"
#include "core/text/chunked_output.h"

namespace quorvel {

// The pretty JSON text of `entries` in list order ("[]" for none, no line feed at the end).
[[nodiscard]] std::string entriesFileText(std::span<const JsonEntry> entries);
[[nodiscard]] std::string entriesFileText(const EntryList &entries);

// The same text handed to `sink` in pieces, so that a large list is written without holding all
// of its text at once.
void writeEntriesFile(std::span<const JsonEntry> entries, const TextSink &sink);

// Reads the text of an entries file into entries in file order. A leading byte-order mark is
// skipped. Throws FormatError naming the fault when the text is not JSON, the top level is not
// an array, or an element is not a valid entry object: one bad element spoils the whole file.
[[nodiscard]] std::vector<JsonEntry> parseEntriesFile(std::string_view text);

// Orders `entries` by updatedAt, newest first; entries with the same instant keep their order.
void sortNewestFirst(EntryList &entries);

} // namespace quorvel
