#pragma once
// The compiled form of a schema: one node per subschema with its keywords decoded, references
// linked to their targets. Private to core/schema.

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/json/json_value.h"
#include "core/schema/ecma_regex.h"
#include "core/schema/exact_decimal.h"
#include "core/schema/schema_validator.h"

namespace quorvel::schema::detail {

struct Node;

// Type bits, as "type" lists them.
enum TypeBit : std::uint8_t {
    kNull = 1,
    kBoolean = 2,
    kObject = 4,
    kArray = 8,
    kNumber = 16,
    kString = 32,
    kInteger = 64,
};

// A schema resource: a document or a subschema with an $id of its own.
struct Resource {
    std::string uri;
    const Node *root = nullptr;
    bool recursiveAnchor = false;                            // 2019-09's $recursiveAnchor
    std::unordered_map<std::string, const Node *> dynamicAnchors; // 2020-12's $dynamicAnchor
};

struct Bound {
    ExactDecimal value;
    double approx = 0; // the nearest double, which settles most comparisons
    std::string text; // as the schema writes it, for messages
};

// Hashing that looks a std::string key up by a string_view.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const
    {
        return std::hash<std::string_view>{}(text);
    }
};

struct Node {
    bool isBoolean = false; // a true or false schema
    bool booleanValue = true;
    const Resource *resource = nullptr;
    std::string location; // the subschema's place: "#/properties/a" or "uri#/..."

    // In-place applicators.
    const Node *ref = nullptr;
    const Node *dynamicRef = nullptr;
    std::string dynamicAnchorName; // set when $dynamicRef starts a dynamic lookup
    bool recursiveRef = false;     // $recursiveRef: dynamicRef is its static target
    std::vector<const Node *> allOf, anyOf, oneOf;
    const Node *notNode = nullptr;
    const Node *ifNode = nullptr;
    const Node *thenNode = nullptr;
    const Node *elseNode = nullptr;

    // Objects.
    std::vector<std::pair<std::string, const Node *>> properties;
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> propertyIndex;
    std::vector<std::pair<std::shared_ptr<const EcmaRegex>, const Node *>> patternProperties;
    std::vector<std::string> patternTexts;
    const Node *additionalProperties = nullptr;
    const Node *unevaluatedProperties = nullptr;
    const Node *propertyNames = nullptr;
    std::vector<std::string> required;
    std::vector<std::pair<std::string, std::vector<std::string>>> dependentRequired;
    std::vector<std::pair<std::string, const Node *>> dependentSchemas;
    std::string dependentRequiredKeyword; // "dependentRequired" or "dependencies"
    std::string dependentSchemasKeyword;  // "dependentSchemas" or "dependencies"
    std::optional<std::uint64_t> minProperties, maxProperties;

    // Arrays.
    std::vector<const Node *> prefixItems;
    std::string prefixKeyword; // "prefixItems" or "items"
    const Node *items = nullptr; // for the items after the prefix
    std::string itemsKeyword;    // "items" or "additionalItems"
    const Node *contains = nullptr;
    std::optional<std::uint64_t> minContains, maxContains;
    const Node *unevaluatedItems = nullptr;
    std::optional<std::uint64_t> minItems, maxItems;
    bool uniqueItems = false;

    // Numbers.
    std::optional<Bound> minimum, maximum, exclusiveMinimum, exclusiveMaximum, multipleOf;

    // Texts.
    std::optional<std::uint64_t> minLength, maxLength;
    std::shared_ptr<const EcmaRegex> pattern;
    std::string patternText;
    std::string format; // set only when it is asserted

    // Any value.
    std::uint8_t types = 0; // 0: no "type"
    const JsonValue *constValue = nullptr;
    const JsonArray *enumValues = nullptr;

    // Whether evaluation must track which members and items were evaluated (this node or a
    // node it applies in place has unevaluated* keywords).
    bool tracksEvaluation = false;
};

// Everything a compiled schema owns.
struct Program {
    Draft draft = Draft::draft2020_12;
    const Node *root = nullptr;
    bool formatAssertions = false;
    std::size_t maxErrors = 1000;
    std::deque<Node> nodes;
    std::deque<Resource> resources;
    std::vector<std::unique_ptr<JsonValue>> documents;
};

} // namespace quorvel::schema::detail

namespace quorvel::schema {

struct CompiledSchema::Impl {
    detail::Program program;
};

} // namespace quorvel::schema
