#pragma once
// JSON Schema validation (drafts 4, 6, 7, 2019-09 and 2020-12): a schema is compiled once, checked
// against its draft's meta-schema, and then validates any number of documents.
//
// Documents are validated through the index of their JSON text (tree::JsonTree), so the
// document is never copied into a heavier tree and every error can be placed in the text.
// Other resources a schema refers to are read only through the caller's loader: this code never
// touches the disk or the network.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format_error.h"
#include "core/tree/json_tree.h"

namespace quorvel::schema {

enum class Draft { draft4, draft6, draft7, draft2019_09, draft2020_12 };

// One way the document fails the schema.
struct SchemaError {
    tree::JsonTree::NodeId node;  // the value at fault
    std::string instanceLocation; // its JSON Pointer ("" for the root)
    std::string keywordLocation;  // the keyword's place in the schema: "#/properties/a/type",
                                  // with the resource's URI in front outside the root schema
    std::string message;          // "missing required member "name""
};

// The schema itself cannot be used: not JSON, not valid against its meta-schema, a reference
// that cannot be resolved, a pattern that cannot run. what() says so.
class SchemaLoadError : public FormatError {
public:
    using FormatError::FormatError;
};

// The text of the resource at an absolute URI (no fragment), or nullopt when there is none.
using SchemaLoader = std::function<std::optional<std::string>(const std::string &uri)>;

struct SchemaOptions {
    // Check date-time, date, time, email, hostname, ipv4, ipv6, uri, uuid and regex; by default
    // "format" is an annotation only.
    bool formatAssertions = false;
    // Where references to other resources are read from; without one, only the built-in
    // meta-schemas and the schema's own embedded resources resolve.
    SchemaLoader loader;
    // The draft of a schema without $schema.
    Draft defaultDraft = Draft::draft2020_12;
    // Validation stops collecting after this many errors.
    std::size_t maxErrors = 1000;
};

class CompiledSchema;

// Compiles `schemaText`, whose own URI is `baseUri` (a file: URI for a schema read from disk).
// Throws SchemaLoadError.
[[nodiscard]] std::shared_ptr<const CompiledSchema> compileSchema(std::string_view schemaText,
                                                                  std::string_view baseUri,
                                                                  const SchemaOptions &options = {});

class CompiledSchema {
public:
    ~CompiledSchema();
    CompiledSchema(const CompiledSchema &) = delete;
    CompiledSchema &operator=(const CompiledSchema &) = delete;

    [[nodiscard]] Draft draft() const;

    // The errors of the document `instance` indexes, in document order of the checks; empty
    // when it is valid. Safe to call from several threads at once.
    [[nodiscard]] std::vector<SchemaError> validate(const tree::JsonTree &instance) const;
    // Whether the document is valid, stopping at the first error.
    [[nodiscard]] bool isValid(const tree::JsonTree &instance) const;

    struct Impl;
    explicit CompiledSchema(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace quorvel::schema
