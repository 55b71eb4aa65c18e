#pragma once
// The work behind opening an imported file of JSON Lines as one array: a plain function, so that
// the editor can run it at once for an everyday file and on a worker thread for a large one.

#include <optional>

#include "core/json/json_validation.h"
#include "jobs/shared_text.h"

struct JsonLinesArray {
    std::optional<SharedText> array; // the array in the pretty layout, as UTF-8
    // Else the first faulty line: its message, and its line and column in the file's text as the
    // editor counts them.
    quorvel::JsonValidationResult fault;
};

// The documents of `text`, one per line, as one JSON array (see quorvel::jsonLinesArray).
[[nodiscard]] JsonLinesArray jsonLinesArrayOf(const SharedText &text);
