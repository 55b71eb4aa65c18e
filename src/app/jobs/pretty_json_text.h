#pragma once
// Pretty printing a document that is most often already pretty (one the program wrote: a saved
// entry, an export): the printed text is compared with the given one as it is written, piece by
// piece, and kept only from where the two differ. A document already in the layout thus costs
// no second copy, which for a file of 100 MB is 100 MB less at its peak.

#include <optional>
#include <string>
#include <string_view>

// The pretty JSON text of `text`, or none when `text` is exactly that already. Throws
// JsonSyntaxError as prettyPrintJson does. Safe to call on any thread.
[[nodiscard]] std::optional<std::string> prettyJsonUnlessSame(std::string_view text);
