#pragma once
// The meta-schemas of the supported drafts, built in so that no schema is ever fetched: each
// draft's own meta-schema and, for 2019-09 and 2020-12, the vocabulary meta-schemas it refers to.

#include <span>
#include <string_view>

namespace quorvel::schema {

struct BuiltInSchema {
    std::string_view uri;  // the meta-schema's $id (without an empty fragment)
    std::string_view text; // its JSON text
};

// Every built-in meta-schema; the texts are static.
[[nodiscard]] std::span<const BuiltInSchema> builtInSchemas();

} // namespace quorvel::schema
