#include "core/json/json_reader.h"

#include "core/format_error.h"

namespace quorvel {

// Placeholder until the reader lands.
JsonValue parseJson(std::string_view)
{
    throw JsonSyntaxError("Not implemented", std::nullopt);
}

} // namespace quorvel
