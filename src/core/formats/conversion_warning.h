#pragma once
// What a conversion changed or dropped of what the user wrote, told at its place in the text
// that was read, so that the caller can show it (a CLI line, a count beside the status).

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel {

struct ConversionWarning {
    std::size_t offset = 0; // bytes into the text given to the conversion
    std::string message;
    friend bool operator==(const ConversionWarning &, const ConversionWarning &) = default;
};

// Collected in the order of the text; a conversion given none tells nothing.
using ConversionWarnings = std::vector<ConversionWarning>;

} // namespace quorvel
