#pragma once
// One conversion of an entry's JSON for the viewer: the converted text made ready to show
// (coloured for its format), or the failure's text. Pure and safe on any thread, so large entries
// are converted off the user-interface thread.

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "core/formats/format_converter.h"
#include "core/json/json_write_options.h"
#include "textview/prepared_text.h"

struct ViewConversion {
    // Exactly one of the two is set.
    PreparedTextPtr output;
    std::optional<QString> error; // the failure's full text ("FormatException: ...")
};

// `rawJson` is the entry's shared, immutable JSON text (another thread may replace the entry's
// text meanwhile; this one stays alive and unchanged). Throws what the converter throws: the job
// runner hands it on as the error. JSON is written in `shape` (what Copy and Export take too).
[[nodiscard]] ViewConversion convertForView(const std::shared_ptr<const std::string> &rawJson,
                                            quorvel::Format format, const quorvel::JsonWriteOptions &shape = {});
