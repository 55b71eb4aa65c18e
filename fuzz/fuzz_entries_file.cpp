// The entries file reader takes any text; entries it reads are written and read back the same.

#include "core/entries/entries_file.h"
#include "fuzz_support.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<JsonEntry> entries;
    try {
        entries = parseEntriesFile(fuzz::asText(data, size));
    } catch (const FormatError &) {
        // Refused input ends the run quietly; what follows works on entries that came from a
        // successful read.
        return 0;
    }
    const std::string text = entriesFileText(entries);
    fuzz::requireValidJson(text, "the entries file is JSON");
    std::vector<JsonEntry> again;
    try {
        again = parseEntriesFile(text);
    } catch (const FormatError &) {
        fuzz::fail("a written entries file reads back");
    }
    // Both readings are compared through their written text, so the two writings must match byte
    // for byte.
    fuzz::require(entriesFileText(again) == text, "written then read, the entries are the same");
    // joined keeps the pieces in call order, so a lost, repeated or misplaced piece gives a
    // different text.
    fuzz::require(fuzz::joined([&](const TextSink &sink) { writeEntriesFile(entries, sink); }) == text,
                  "the file written in pieces is the same text");
    return 0;
}
