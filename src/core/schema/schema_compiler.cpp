/*
 * Compiles JSON Schema text into a Program: a graph of nodes that point to each other, with its
 * references already resolved. Each document is first parsed and indexed, which records the scope
 * of its subschemas and the URIs and anchors that name them; only then are nodes created and
 * filled from that index. Resolving a reference during filling can load and index further
 * documents, so the work runs from a queue until nothing is left. The maps are keyed by the
 * addresses of parsed JSON values, which the Program owns and which must therefore stay in place.
 * On request, the finished schema is also evaluated against its meta-schema, which is compiled by
 * the same route.
 */
#include "core/schema/schema_compiler.h"

#include <charconv>
#include <unordered_map>

#include "core/json/json_pointer.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/limits.h"
#include "core/schema/format_checks.h"
#include "core/schema/meta_schemas.h"
#include "core/schema/schema_evaluator.h"
#include "core/schema/schema_uri.h"

namespace quorvel::schema::detail {

namespace {

// Stands in when the schema has no usable $schema and the default draft is 2020-12;
// defaultMetaSchema() picks the URI for the older drafts.
constexpr std::string_view kDefaultMetaSchema = "https://json-schema.org/draft/2020-12/schema";

// How a schema resource is read: its draft, and the vocabularies its meta-schema turns on.
struct Dialect {
    // These defaults apply to a standard draft: validation keywords count, and "format" is only an
    // annotation unless the options or a vocabulary say otherwise.
    Draft draft = Draft::draft2020_12;
    bool validation = true;
    bool formatAssertion = false;
};

// Where a subschema sits: the base for its references, how to read it, and its place for
// messages.
struct Scope {
    // Always without a fragment, because it is joined with "#" and a name to form the keys of
    // m_anchors.
    std::string base;
    Dialect dialect;
    std::string location; // "#/pointer", with the document's URI in front outside the root
    Resource *resource = nullptr;
};

// Matches by substring, so http and https, the main schema and the vocabulary schemas of one draft
// all give the same answer. The host test comes first: a custom meta-schema that merely has
// "draft-07/" in its path must go through dialectOf()'s lookup instead. Returns nullopt for such a
// URI.
std::optional<Draft> knownDraft(std::string_view uri)
{
    if (uri.find("json-schema.org") == std::string_view::npos)
        return std::nullopt;
    if (uri.find("draft-04/") != std::string_view::npos)
        return Draft::draft4;
    if (uri.find("draft-06/") != std::string_view::npos)
        return Draft::draft6;
    if (uri.find("draft-07/") != std::string_view::npos)
        return Draft::draft7;
    if (uri.find("2019-09/") != std::string_view::npos)
        return Draft::draft2019_09;
    if (uri.find("2020-12/") != std::string_view::npos)
        return Draft::draft2020_12;
    return std::nullopt;
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Returns nullptr both for an absent key and for a value that is not an object, so callers can
// probe a boolean schema without testing its kind first.
const JsonValue *member(const JsonValue &object, std::string_view key)
{
    return object.isObject() ? object.asObject().find(key) : nullptr;
}

// Holds the state of one compilation. What must outlive it goes into the Program; the maps here
// serve only to build the links and die with the compiler.
class Compiler {
public:
    Compiler(Program &program, const SchemaOptions &options) : m_program(program), m_options(options) {}

    // The order matters: the dialect decides how the document is indexed, and indexing must be
    // complete before the first node is filled, since a reference may point forward to any part of
    // the document. The meta-schema check comes last, so an error found while compiling is
    // reported before a mismatch with the meta-schema.
    void run(std::string_view text, std::string_view baseUri, bool checkMetaSchema)
    {
        m_rootBase = splitFragment(baseUri).first;
        JsonValue *document = parseDocument(text, "the schema");
        Dialect fallback;
        fallback.draft = m_options.defaultDraft;
        // Set before dialectOf(), which may load a custom meta-schema; findDocument() reads this
        // as the dialect for a document that declares none.
        m_currentDialect = fallback;
        const Dialect dialect = dialectOf(*document, fallback);
        // The empty prefix makes locations in the root document start with a plain "#", while
        // loaded documents carry their URI in front.
        addDocument(document, m_rootBase, dialect, "");
        m_program.draft = dialect.draft;
        m_program.formatAssertions = m_options.formatAssertions || dialect.formatAssertion;
        m_program.maxErrors = m_options.maxErrors;
        m_program.root = nodeFor(*document);
        drain();
        if (checkMetaSchema)
            checkAgainstMetaSchema(text, *document);
    }

private:
    // The Program keeps the document behind a unique_ptr, so its address survives growth of the
    // vector. Nodes, m_scopes and m_byUri all hold pointers into it. Malformed JSON is rethrown as
    // SchemaLoadError, with `what` naming the document.
    JsonValue *parseDocument(std::string_view text, std::string_view what)
    {
        try {
            m_program.documents.push_back(std::make_unique<JsonValue>(parseJson(text)));
        } catch (const FormatError &error) {
            throw SchemaLoadError(std::string(what) + " is not valid JSON: " + error.message());
        }
        return m_program.documents.back().get();
    }

    // The dialect a resource declares with $schema, else `inherited`.
    Dialect dialectOf(const JsonValue &schema, const Dialect &inherited, int depth = 0)
    {
        const JsonValue *declared = member(schema, "$schema");
        if (!declared || !declared->isString())
            return inherited;
        const std::string uri = splitFragment(declared->asString()).first;
        // A standard draft gets a fresh Dialect rather than a copy of `inherited`, so a vocabulary
        // choice made by an enclosing resource does not leak into it.
        if (const auto draft = knownDraft(uri)) {
            Dialect dialect;
            dialect.draft = *draft;
            return dialect;
        }
        // A meta-schema of its own: its draft is the one it declares, and its vocabularies
        // say which keywords count.
        const JsonValue *meta = depth < 8 ? findDocument(uri) : nullptr;
        if (!meta)
            return inherited;
        // The draft comes from the meta-schema's own $schema. A custom meta-schema that declares
        // 2020-12 therefore yields 2020-12, and its vocabularies are then applied on top.
        Dialect dialect = dialectOf(*meta, inherited, depth + 1);
        if (const JsonValue *vocabulary = member(*meta, "$vocabulary"); vocabulary && vocabulary->isObject()) {
            // Once $vocabulary is present, validation counts only if it is listed. With just the
            // core and applicator vocabularies, for example, fill() still reads "properties" but
            // skips "type" and "required". The member's value is not looked at: an entry set to
            // false turns its vocabulary on as well.
            dialect.validation = false;
            for (const JsonMember &entry : vocabulary->asObject()) {
                if (entry.key.ends_with("/vocab/validation"))
                    dialect.validation = true;
                if (entry.key.ends_with("/vocab/format-assertion"))
                    dialect.formatAssertion = true;
            }
        }
        return dialect;
    }

    // The schema at an absolute URI without fragment: already read, built in, or from the loader.
    const JsonValue *findDocument(const std::string &uri)
    {
        // Subschemas with their own $id are registered here too, so a reference to an embedded
        // resource is answered from the document that contains it, without asking the loader.
        if (const auto found = m_byUri.find(uri); found != m_byUri.end())
            return found->second;
        std::optional<std::string> text;
        for (const BuiltInSchema &builtIn : builtInSchemas())
            if (builtIn.uri == uri)
                text = std::string(builtIn.text);
        // The loader is asked only for a URI that is not built in, so it cannot replace a standard
        // meta-schema.
        if (!text && m_options.loader)
            text = m_options.loader(uri);
        // No document is not an error here: resolve() turns it into one, while dialectOf() and the
        // meta-schema check carry on without it.
        if (!text)
            return nullptr;
        JsonValue *document = parseDocument(*text, "the schema " + quoted(uri));
        // A document without $schema takes the dialect of whoever refers to it, which resolve()
        // has put in m_currentDialect. Passing the URI as the prefix gives locations such as
        // "URI#/properties/a".
        addDocument(document, uri, dialectOf(*document, m_currentDialect), uri);
        return document;
    }

    // Registers the document under the URI it was asked for before indexing it. isResourceRoot()
    // relies on that entry when the document has no $id, and a later lookup of the same URI finds
    // the document instead of loading it again.
    void addDocument(JsonValue *document, const std::string &uri, const Dialect &dialect, const std::string &prefix)
    {
        Scope scope;
        scope.base = uri;
        scope.dialect = dialect;
        scope.location = prefix + "#";
        scope.resource = newResource(uri);
        m_byUri[uri] = document;
        index(*document, scope, 0, true);
    }

    Resource *newResource(const std::string &uri)
    {
        // Scopes, nodes and dynamic anchors keep this pointer, so the container must not move its
        // elements when more are added.
        Resource &resource = m_program.resources.emplace_back();
        resource.uri = uri;
        m_resourceOf[uri] = &resource;
        return &resource;
    }

    // Records the scope of every subschema and the URIs and anchors that name them.
    void index(const JsonValue &schema, Scope scope, std::size_t depth, bool documentRoot)
    {
        // Bounds the recursion, which goes one call deeper for each level of subschemas.
        if (depth > kMaxNestingDepth)
            throw SchemaLoadError("the schema is nested too deeply");
        if (!schema.isObject()) {
            m_scopes.emplace(&schema, scope);
            return;
        }
        // The document root is skipped because the caller has already worked out its dialect. An
        // embedded resource may switch to another draft, and that must happen before the
        // draft-dependent keywords below are read.
        if (!documentRoot && member(schema, "$schema"))
            scope.dialect = dialectOf(schema, scope.dialect);
        const Draft draft = scope.dialect.draft;
        const bool legacy = draft <= Draft::draft7;
        const JsonValue *id = member(schema, draft == Draft::draft4 ? "id" : "$id");
        // Up to draft 7, $ref replaces everything beside it, so an $id next to it names nothing
        // and must not change the base.
        if (id && id->isString() && !(legacy && member(schema, "$ref"))) {
            const std::string &text = id->asString();
            // In the older drafts an $id of only a fragment is an anchor and leaves the base
            // alone. With base "u", the $id "#foo" is stored as "u#foo", the same key that
            // resolve() builds from a URI and its fragment.
            if (legacy && text.starts_with('#')) {
                m_anchors[scope.base + text] = &schema;
            } else {
                const auto [uri, fragment] = splitFragment(resolveUri(scope.base, text));
                // A new URI starts a new resource. The document root keeps the resource
                // addDocument() made and only changes its base, so the document can be found both
                // under the URI it was loaded from and under its $id.
                if (uri != scope.base || documentRoot) {
                    scope.base = uri;
                    if (!documentRoot)
                        scope.resource = newResource(uri);
                    else
                        m_resourceOf[uri] = scope.resource;
                }
                m_byUri[uri] = &schema;
                if (legacy && !fragment.empty())
                    m_anchors[uri + "#" + fragment] = &schema;
            }
        }
        if (!legacy) {
            if (const JsonValue *anchor = member(schema, "$anchor"); anchor && anchor->isString())
                m_anchors[scope.base + "#" + anchor->asString()] = &schema;
        }
        if (draft == Draft::draft2020_12) {
            if (const JsonValue *anchor = member(schema, "$dynamicAnchor"); anchor && anchor->isString()) {
                m_anchors[scope.base + "#" + anchor->asString()] = &schema;
                // Also kept in a list, because drain() has to attach a node for it to its
                // resource; m_anchors alone only serves a lookup by full URI.
                m_dynamicAnchors.push_back({scope.resource, anchor->asString(), &schema});
            }
        }
        if (draft == Draft::draft2019_09) {
            // $recursiveAnchor counts only at the root of a resource. The test needs the base and
            // the m_byUri entry that the $id step has just set, so it cannot move above it.
            if (const JsonValue *anchor = member(schema, "$recursiveAnchor"); anchor && anchor->isBool() &&
                                                                             anchor->asBool() &&
                                                                             isResourceRoot(scope, schema))
                scope.resource->recursiveAnchor = true;
        }
        // Stored after $schema and $id have been applied, so references written in this very
        // subschema resolve against its own base.
        m_scopes.emplace(&schema, scope);
        if (isResourceRoot(scope, schema))
            m_resourceRoots.emplace_back(scope.resource, &schema);

        // Each child gets its own copy of the scope, so an $id inside one child does not affect
        // its siblings.
        const auto descend = [&](const JsonValue &child, const std::string &path) {
            Scope inner = scope;
            inner.location += path;
            index(child, std::move(inner), depth + 1, false);
        };
        // Only keywords that hold subschemas are followed. The contents of "enum", "const" or
        // "default" are data, so an "$id" inside them never becomes a name.
        for (const JsonMember &entry : schema.asObject()) {
            const std::string &key = entry.key;
            const JsonValue &value = entry.value;
            const std::string path = "/" + escapePointerToken(key);
            static constexpr std::string_view kSingle[] = {
                "additionalItems",  "additionalProperties",  "not",  "contains", "propertyNames", "if",
                "then",             "else",                  "items", "unevaluatedItems", "unevaluatedProperties",
                "contentSchema"};
            static constexpr std::string_view kList[] = {"allOf", "anyOf", "oneOf", "items", "prefixItems"};
            static constexpr std::string_view kMap[] = {"properties",   "patternProperties", "definitions",
                                                        "$defs",        "dependentSchemas",  "dependencies"};
            bool done = false;
            // "items" is in this table and in kList: an object or boolean is handled here as one
            // schema, while an array falls through to the list form.
            for (const std::string_view name : kSingle)
                if (key == name && (value.isObject() || value.isBool())) {
                    descend(value, path);
                    done = true;
                }
            if (done)
                continue;
            for (const std::string_view name : kList)
                if (key == name && value.isArray())
                    for (std::size_t i = 0; i < value.asArray().size(); ++i)
                        descend(value.asArray()[i], path + "/" + std::to_string(i));
            // Members that are neither objects nor booleans are passed over, which leaves out the
            // name lists that "dependencies" allows next to schemas.
            for (const std::string_view name : kMap)
                if (key == name && value.isObject())
                    for (const JsonMember &sub : value.asObject())
                        if (sub.value.isObject() || sub.value.isBool())
                            descend(sub.value, path + "/" + escapePointerToken(sub.key));
        }
    }

    // True when the URI that is the base of `schema` was registered for `schema` itself. A nested
    // subschema shares the base but not the address, so it gives false.
    bool isResourceRoot(const Scope &scope, const JsonValue &schema) const
    {
        const auto found = m_byUri.find(scope.base);
        return found != m_byUri.end() && found->second == &schema;
    }

    // The node for a subschema, created now and filled in by drain().
    const Node *nodeFor(const JsonValue &schema)
    {
        // One node per subschema is what lets recursive schemas end. In {"properties": {"child":
        // {"$ref": "#"}}} the reference finds the root's existing node, and the graph gets a cycle
        // instead of an endless copy.
        if (const auto found = m_nodes.find(&schema); found != m_nodes.end())
            return found->second;
        // Other nodes link to this address before the node is filled, so the container must keep
        // its elements in place as it grows.
        Node &node = m_program.nodes.emplace_back();
        m_nodes.emplace(&schema, &node);
        m_pending.emplace_back(&node, &schema);
        return &node;
    }

    // Fills queued nodes until none are left, without recursing through the schema. Filling can
    // load a document, which adds resource roots and dynamic anchors; giving those nodes queues
    // more work, hence the outer loop. m_rootsDone and m_anchorsDone mark how far each list has
    // been handled, so every entry is taken once.
    void drain()
    {
        while (!m_pending.empty()) {
            while (!m_pending.empty()) {
                const auto [node, schema] = m_pending.back();
                m_pending.pop_back();
                fill(*node, *schema);
            }
            // Resource roots and dynamic anchors are needed by dynamic references.
            for (; m_rootsDone < m_resourceRoots.size(); ++m_rootsDone) {
                auto [resource, schema] = m_resourceRoots[m_rootsDone];
                resource->root = nodeFor(*schema);
            }
            for (; m_anchorsDone < m_dynamicAnchors.size(); ++m_anchorsDone) {
                const DynamicAnchor &anchor = m_dynamicAnchors[m_anchorsDone];
                // emplace keeps the first schema if one resource declares the same dynamic anchor
                // twice.
                anchor.resource->dynamicAnchors.emplace(anchor.name, nodeFor(*anchor.schema));
            }
        }
    }

    // Returns the scope recorded for this subschema, else one derived from `parent` with `path`
    // added to the location. It stores nothing itself.
    Scope scopeOf(const JsonValue &schema, const Scope *parent, std::string_view path)
    {
        if (const auto found = m_scopes.find(&schema); found != m_scopes.end())
            return found->second;
        Scope scope = parent ? *parent : Scope{m_rootBase, {}, "#", nullptr};
        scope.location += path;
        return scope;
    }

    // Builds the place from the scope and the keyword: a bad "type" in property "a" of the root is
    // reported at "#/properties/a/type".
    [[noreturn]] void fail(const Scope &scope, std::string_view keyword, const std::string &message)
    {
        throw SchemaLoadError("the schema is not valid at " + scope.location + "/" + std::string(keyword) + ": " +
                              message);
    }

    // The target of a reference written in a subschema of `scope`.
    const Node *resolve(const Scope &scope, const std::string &reference, std::string_view keyword,
                        const JsonValue **targetSchema = nullptr)
    {
        // The result splits into a document and a place within it: "u#/$defs/x" becomes the
        // document "u" and the pointer "/$defs/x".
        const std::string absolute = resolveUri(scope.base, reference);
        const auto [uri, fragment] = splitFragment(absolute);
        m_currentDialect = scope.dialect;
        // Must come before the anchor lookup, because loading a document is what enters its
        // anchors into m_anchors.
        const JsonValue *document = findDocument(uri);
        const JsonValue *target = nullptr;
        if (document) {
            // No fragment means the whole resource, a leading slash means a JSON pointer, and
            // anything else is an anchor name. For an embedded resource the pointer starts at the
            // subschema with the $id, not at the top of the file.
            if (fragment.empty()) {
                target = document;
            } else if (fragment.front() == '/') {
                target = followPointer(*document, fragment);
            } else if (const auto anchor = m_anchors.find(uri + "#" + fragment); anchor != m_anchors.end()) {
                target = anchor->second;
            }
        }
        if (!target)
            fail(scope, keyword, "the reference " + quoted(reference) + " cannot be resolved");
        if (targetSchema)
            *targetSchema = target;
        return nodeFor(*target);
    }

    // Walks one token at a time and returns nullptr as soon as a step does not exist. For
    // "/items/0" it takes member "items", then element 0.
    static const JsonValue *followPointer(const JsonValue &document, std::string_view pointer)
    {
        const JsonValue *at = &document;
        std::size_t pos = 1;
        // The bound includes pointer.size() so that a trailing slash still yields its empty last
        // token: "/a/" means the member "" of "a".
        while (at && pos <= pointer.size()) {
            const auto slash = pointer.find('/', pos);
            std::string token(pointer.substr(pos, slash == std::string_view::npos ? pointer.npos : slash - pos));
            // Stepping past each replaced character keeps the result from being unescaped twice:
            // "~01" becomes "~1" and stays so, and "a~1b" becomes "a/b".
            for (std::size_t i = 0; (i = token.find('~', i)) != std::string::npos; ++i) {
                // "~1" is "/", "~0" is "~".
                if (i + 1 < token.size() && token[i + 1] == '1')
                    token[i] = '/';
                if (i + 1 < token.size())
                    token.erase(i + 1, 1);
            }
            if (at->isObject()) {
                at = at->asObject().find(token);
            } else if (at->isArray()) {
                std::size_t index = 0;
                // The whole token has to be a number within the array, so "1x", an empty token or
                // an index past the end all give nullptr.
                const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), index);
                at = error == std::errc() && end == token.data() + token.size() && index < at->asArray().size()
                         ? &at->asArray()[index]
                         : nullptr;
            } else {
                at = nullptr;
            }
            if (slash == std::string_view::npos)
                break;
            pos = slash + 1;
        }
        return at;
    }

    // Reads a size limit such as minLength. Absent gives nullopt; a negative, fractional or
    // non-numeric value throws. The integer test is on the value, not on how it is stored, so a
    // double of 3.0 is accepted as 3.
    std::optional<std::uint64_t> count(const Scope &scope, const JsonValue &object, std::string_view keyword)
    {
        const JsonValue *value = member(object, keyword);
        if (!value)
            return std::nullopt;
        const ExactDecimal exact = value->isNumber() ? ExactDecimal::fromValue(*value) : ExactDecimal();
        if (!value->isNumber() || !exact.isInteger() || exact.isNegative())
            fail(scope, keyword, "expected a non-negative integer");
        if (value->isInteger())
            return static_cast<std::uint64_t>(value->asInteger());
        // Converting a double beyond the range of uint64_t is undefined, so values from 1.8e19 up,
        // just below 2^64 (about 1.845e19), are capped at UINT64_MAX.
        if (value->isDouble())
            return value->asDouble() >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(value->asDouble());
        // An integer held in neither form is also capped at UINT64_MAX.
        return UINT64_MAX;
    }

    // Keeps the number in three forms: exact, as a double, and as text. Absent gives nullopt, and
    // anything but a number throws.
    std::optional<Bound> bound(const Scope &scope, const JsonValue &object, std::string_view keyword)
    {
        const JsonValue *value = member(object, keyword);
        if (!value)
            return std::nullopt;
        if (!value->isNumber())
            fail(scope, keyword, "expected a number");
        return Bound{ExactDecimal::fromValue(*value), value->toDouble(), numberText(*value)};
    }

    // Compiles each distinct pattern once and shares it between nodes. The shared_ptr keeps the
    // regex alive after this cache is gone. A pattern that does not compile throws, so nothing
    // invalid enters the cache.
    std::shared_ptr<const EcmaRegex> regex(const Scope &scope, std::string_view keyword, const std::string &pattern)
    {
        if (const auto found = m_regexes.find(pattern); found != m_regexes.end())
            return found->second;
        auto compiled = EcmaRegex::compile(pattern);
        if (!compiled)
            fail(scope, keyword, compiled.error() + ": " + quoted(pattern));
        m_regexes.emplace(pattern, *compiled);
        return *compiled;
    }

    // Copies the names in order and keeps duplicates; one element that is not a string rejects the
    // whole list.
    std::vector<std::string> names(const Scope &scope, const JsonValue &list, std::string_view keyword)
    {
        std::vector<std::string> out;
        if (!list.isArray())
            fail(scope, keyword, "expected an array of member names");
        for (const JsonValue &name : list.asArray()) {
            if (!name.isString())
                fail(scope, keyword, "expected an array of member names");
            out.push_back(name.asString());
        }
        return out;
    }

    // Translates one subschema's keywords into the node's fields, looking only at those its draft
    // knows. Children are merely queued through nodeFor(), so their fields may still be empty when
    // this returns. Links therefore may be stored here but not followed.
    void fill(Node &node, const JsonValue &schema)
    {
        const Scope scope = scopeOf(schema, nullptr, "");
        node.location = scope.location;
        node.resource = scope.resource ? scope.resource : m_program.resources.empty() ? nullptr : &m_program.resources.front();
        if (schema.isBool()) {
            node.isBoolean = true;
            node.booleanValue = schema.asBool();
            return;
        }
        // Reached when a reference or a keyword leads to something else, such as a number under
        // "properties".
        if (!schema.isObject())
            throw SchemaLoadError("the schema is not valid at " + scope.location +
                                  ": a schema must be an object or a boolean");
        const Draft draft = scope.dialect.draft;
        // Comparing drafts with <= and >= needs the Draft enumerators to stand in order from
        // oldest to newest.
        const bool legacy = draft <= Draft::draft7;
        const auto child = [&](const JsonValue &value, const std::string &path) {
            (void)scopeOf(value, &scope, path);
            // index() passes over members that are not schemas. Recording a scope for them here
            // lets the error name the right place: {"properties": {"a": 5}} fails at
            // "#/properties/a".
            if (!m_scopes.contains(&value)) {
                Scope inner = scope;
                inner.location += path;
                m_scopes.emplace(&value, inner);
            }
            return nodeFor(value);
        };
        // nullptr means the keyword is absent. A value of false is not absent: it gets a node of
        // its own with isBoolean set.
        const auto single = [&](std::string_view keyword) -> const Node * {
            const JsonValue *value = member(schema, keyword);
            if (!value)
                return nullptr;
            if (!value->isObject() && !value->isBool())
                fail(scope, keyword, "expected a schema");
            return child(*value, "/" + std::string(keyword));
        };
        // An absent keyword gives an empty vector, whereas an empty array in the schema throws, so
        // an empty result has one meaning.
        const auto list = [&](std::string_view keyword) {
            std::vector<const Node *> out;
            const JsonValue *value = member(schema, keyword);
            if (!value)
                return out;
            if (!value->isArray() || value->asArray().empty())
                fail(scope, keyword, "expected a non-empty array of schemas");
            for (std::size_t i = 0; i < value->asArray().size(); ++i)
                out.push_back(child(value->asArray()[i], "/" + std::string(keyword) + "/" + std::to_string(i)));
            return out;
        };

        if (const JsonValue *ref = member(schema, "$ref")) {
            if (!ref->isString())
                fail(scope, "$ref", "expected a text");
            node.ref = resolve(scope, ref->asString(), "$ref");
            if (legacy)
                return; // before 2019-09, $ref stands in for the whole subschema
        }
        if (draft == Draft::draft2020_12) {
            if (const JsonValue *ref = member(schema, "$dynamicRef"); ref && ref->isString()) {
                const JsonValue *target = nullptr;
                node.dynamicRef = resolve(scope, ref->asString(), "$dynamicRef", &target);
                const std::string fragment = splitFragment(ref->asString()).second;
                const JsonValue *anchor = member(*target, "$dynamicAnchor");
                // The name is set only when the reference was written as an anchor and its target
                // declares that same $dynamicAnchor. "#node" leading to {"$dynamicAnchor": "node"}
                // sets it to "node"; "#/$defs/node" leaves it unset even for the same target.
                if (!fragment.empty() && fragment.front() != '/' && anchor && anchor->isString() &&
                    anchor->asString() == fragment)
                    node.dynamicAnchorName = fragment;
            }
        }
        if (draft == Draft::draft2019_09) {
            if (const JsonValue *ref = member(schema, "$recursiveRef"); ref && ref->isString()) {
                node.dynamicRef = resolve(scope, ref->asString(), "$recursiveRef");
                node.recursiveRef = true;
            }
        }

        node.allOf = list("allOf");
        node.anyOf = list("anyOf");
        node.oneOf = list("oneOf");
        node.notNode = single("not");
        if (draft >= Draft::draft7) {
            node.ifNode = single("if");
            node.thenNode = single("then");
            node.elseNode = single("else");
        }

        // Objects.
        if (const JsonValue *properties = member(schema, "properties")) {
            if (!properties->isObject())
                fail(scope, "properties", "expected an object of schemas");
            for (const JsonMember &entry : properties->asObject()) {
                // Must run before the entry is appended, as the current size is the position the
                // entry will get: 0 for the first property, 1 for the second.
                node.propertyIndex.emplace(entry.key, node.properties.size());
                node.properties.emplace_back(entry.key,
                                             child(entry.value, "/properties/" + escapePointerToken(entry.key)));
            }
        }
        if (const JsonValue *patterns = member(schema, "patternProperties")) {
            if (!patterns->isObject())
                fail(scope, "patternProperties", "expected an object of schemas");
            for (const JsonMember &entry : patterns->asObject()) {
                node.patternProperties.emplace_back(regex(scope, "patternProperties", entry.key),
                                                    child(entry.value,
                                                          "/patternProperties/" + escapePointerToken(entry.key)));
                // Runs parallel to patternProperties, so the text at an index belongs to the regex
                // at the same index.
                node.patternTexts.push_back(entry.key);
            }
        }
        node.additionalProperties = single("additionalProperties");
        if (draft >= Draft::draft6)
            node.propertyNames = single("propertyNames");
        if (draft >= Draft::draft2019_09) {
            node.unevaluatedProperties = single("unevaluatedProperties");
            node.unevaluatedItems = single("unevaluatedItems");
        }
        if (const JsonValue *dependencies = member(schema, "dependencies"); dependencies && dependencies->isObject()) {
            for (const JsonMember &entry : dependencies->asObject()) {
                // The old keyword mixes two forms: an array lists names that must also be present,
                // anything else is a schema. They are split into the fields that the newer
                // dependentRequired and dependentSchemas fill too.
                if (entry.value.isArray()) {
                    node.dependentRequired.emplace_back(entry.key, names(scope, entry.value, "dependencies"));
                    node.dependentRequiredKeyword = "dependencies";
                } else {
                    node.dependentSchemas.emplace_back(entry.key,
                                                       child(entry.value,
                                                             "/dependencies/" + escapePointerToken(entry.key)));
                    node.dependentSchemasKeyword = "dependencies";
                }
            }
        }
        if (draft >= Draft::draft2019_09) {
            if (const JsonValue *schemas = member(schema, "dependentSchemas"); schemas && schemas->isObject()) {
                for (const JsonMember &entry : schemas->asObject())
                    node.dependentSchemas.emplace_back(entry.key,
                                                       child(entry.value,
                                                             "/dependentSchemas/" + escapePointerToken(entry.key)));
                node.dependentSchemasKeyword = "dependentSchemas";
            }
        }

        // Arrays.
        const JsonValue *items = member(schema, "items");
        // All drafts end up in one layout: prefixItems by position, then items for the rest. In
        // the older form, {"items": [A, B], "additionalItems": C} gives prefixItems A, B and items
        // C. When "items" is not an array there, additionalItems is not read at all. The keyword
        // fields keep the name the schema used.
        if (draft == Draft::draft2020_12) {
            node.prefixItems = list("prefixItems");
            node.prefixKeyword = "prefixItems";
            node.items = single("items");
            node.itemsKeyword = "items";
        } else if (items && items->isArray()) {
            for (std::size_t i = 0; i < items->asArray().size(); ++i)
                node.prefixItems.push_back(child(items->asArray()[i], "/items/" + std::to_string(i)));
            node.prefixKeyword = "items";
            node.items = single("additionalItems");
            node.itemsKeyword = "additionalItems";
        } else {
            node.items = single("items");
            node.itemsKeyword = "items";
        }
        if (draft >= Draft::draft6)
            node.contains = single("contains");

        // "format" belongs to a vocabulary of its own.
        if (const JsonValue *format = member(schema, "format");
            format && format->isString() && isCheckedFormat(format->asString()) &&
            (m_options.formatAssertions || scope.dialect.formatAssertion))
            node.format = format->asString();

        // What an assertion vocabulary may turn off stays off without it.
        if (!scope.dialect.validation)
            return;
        // Names become bits that are combined, so ["string", "null"] gives kString | kNull. An
        // unknown name, or an entry that is not a string, throws.
        if (const JsonValue *type = member(schema, "type")) {
            const auto bit = [&](const JsonValue &name) -> std::uint8_t {
                static constexpr std::pair<std::string_view, std::uint8_t> kTypes[] = {
                    {"null", kNull},     {"boolean", kBoolean}, {"object", kObject},  {"array", kArray},
                    {"number", kNumber}, {"string", kString},   {"integer", kInteger}};
                if (name.isString())
                    for (const auto &[text, value] : kTypes)
                        if (name.asString() == text)
                            return value;
                fail(scope, "type", "unknown type " + plainText(name));
            };
            if (type->isArray()) {
                for (const JsonValue &name : type->asArray())
                    node.types |= bit(name);
                if (node.types == 0)
                    node.types = 0x80; // an empty list: nothing matches
            } else {
                node.types = bit(*type);
            }
        }
        if (const JsonValue *values = member(schema, "enum")) {
            if (!values->isArray())
                fail(scope, "enum", "expected an array");
            // Points into the parsed document instead of copying, as constValue does; both stay
            // valid only as long as the Program's documents do.
            node.enumValues = &values->asArray();
        }
        if (draft >= Draft::draft6)
            node.constValue = member(schema, "const");
        node.minimum = bound(scope, schema, "minimum");
        node.maximum = bound(scope, schema, "maximum");
        // In draft 4 the exclusive keywords are flags on the ordinary bounds, so the bound is
        // moved: {"maximum": 10, "exclusiveMaximum": true} leaves maximum empty and sets
        // exclusiveMaximum to 10. A flag without its bound does nothing.
        if (draft == Draft::draft4) {
            const JsonValue *exclusiveMax = member(schema, "exclusiveMaximum");
            if (exclusiveMax && exclusiveMax->isBool() && exclusiveMax->asBool() && node.maximum)
                node.exclusiveMaximum = std::exchange(node.maximum, std::nullopt);
            const JsonValue *exclusiveMin = member(schema, "exclusiveMinimum");
            if (exclusiveMin && exclusiveMin->isBool() && exclusiveMin->asBool() && node.minimum)
                node.exclusiveMinimum = std::exchange(node.minimum, std::nullopt);
        } else {
            // From draft 6 on these are numbers in their own right, so a node can have an
            // inclusive and an exclusive bound at once.
            node.exclusiveMinimum = bound(scope, schema, "exclusiveMinimum");
            node.exclusiveMaximum = bound(scope, schema, "exclusiveMaximum");
        }
        node.multipleOf = bound(scope, schema, "multipleOf");
        // No value can be tested as a multiple of zero, so zero is refused here along with
        // negative numbers.
        if (node.multipleOf && (node.multipleOf->value.isZero() || node.multipleOf->value.isNegative()))
            fail(scope, "multipleOf", "expected a number more than 0");
        node.minLength = count(scope, schema, "minLength");
        node.maxLength = count(scope, schema, "maxLength");
        if (const JsonValue *pattern = member(schema, "pattern")) {
            if (!pattern->isString())
                fail(scope, "pattern", "expected a text");
            node.pattern = regex(scope, "pattern", pattern->asString());
            node.patternText = pattern->asString();
        }
        node.minItems = count(scope, schema, "minItems");
        node.maxItems = count(scope, schema, "maxItems");
        if (const JsonValue *unique = member(schema, "uniqueItems"); unique && unique->isBool())
            node.uniqueItems = unique->asBool();
        if (draft >= Draft::draft2019_09) {
            node.minContains = count(scope, schema, "minContains");
            node.maxContains = count(scope, schema, "maxContains");
        }
        node.minProperties = count(scope, schema, "minProperties");
        node.maxProperties = count(scope, schema, "maxProperties");
        if (const JsonValue *required = member(schema, "required"))
            node.required = names(scope, *required, "required");
        if (draft >= Draft::draft2019_09) {
            if (const JsonValue *dependent = member(schema, "dependentRequired"); dependent && dependent->isObject()) {
                for (const JsonMember &entry : dependent->asObject())
                    node.dependentRequired.emplace_back(entry.key, names(scope, entry.value, "dependentRequired"));
                node.dependentRequiredKeyword = "dependentRequired";
            }
        }
    }

    // Evaluates the schema text as an instance of its meta-schema and throws with the first error
    // found. The declared $schema is used if there is one, else the meta-schema of the default
    // draft.
    void checkAgainstMetaSchema(std::string_view text, const JsonValue &document)
    {
        const JsonValue *declared = member(document, "$schema");
        std::string metaUri = declared && declared->isString() ? splitFragment(declared->asString()).first
                                                               : std::string(defaultMetaSchema());
        if (!findDocument(metaUri))
            return; // a meta-schema nobody has: the schema is read by the default draft's rules
        // A separate Program keeps the nodes compiled for the check out of the caller's result; it
        // is dropped when the check ends.
        Program meta;
        SchemaOptions metaOptions;
        metaOptions.loader = m_options.loader;
        metaOptions.defaultDraft = m_program.draft;
        // Only the first error goes into the message, so there is no use in collecting more.
        metaOptions.maxErrors = 1;
        std::string metaText;
        for (const BuiltInSchema &builtIn : builtInSchemas())
            if (builtIn.uri == metaUri)
                metaText = builtIn.text;
        // For a document from the loader only the parsed value was kept, not its text, so the text
        // is written out again from it.
        if (metaText.empty())
            metaText = prettyJson(*findDocument(metaUri));
        // The false stops the meta-schema from being checked in turn; a standard meta-schema names
        // itself in $schema, so the check would otherwise never end.
        compileProgram(meta, metaText, metaUri, metaOptions, false);
        const tree::JsonTree schemaTree(text);
        const std::vector<SchemaError> errors = evaluate(meta, schemaTree, true);
        if (!errors.empty()) {
            const SchemaError &error = errors.front();
            throw SchemaLoadError("the schema does not match its meta-schema" +
                                  (error.instanceLocation.empty() ? std::string()
                                                                  : " at " + error.instanceLocation) +
                                  ": " + error.message);
        }
    }

    std::string_view defaultMetaSchema() const
    {
        switch (m_options.defaultDraft) {
        case Draft::draft4:
            return "http://json-schema.org/draft-04/schema";
        case Draft::draft6:
            return "http://json-schema.org/draft-06/schema";
        case Draft::draft7:
            return "http://json-schema.org/draft-07/schema";
        case Draft::draft2019_09:
            return "https://json-schema.org/draft/2019-09/schema";
        case Draft::draft2020_12:
            break;
        }
        return kDefaultMetaSchema;
    }

    // An anchor waiting for drain() to enter its node into the resource's table; the node cannot
    // exist yet while the document is being indexed.
    struct DynamicAnchor {
        Resource *resource;
        std::string name;
        const JsonValue *schema;
    };

    Program &m_program;
    const SchemaOptions &m_options;
    std::string m_rootBase;
    // The dialect that a newly loaded document inherits when it has no $schema. resolve() sets it
    // from the referring scope before each lookup.
    Dialect m_currentDialect;
    std::unordered_map<std::string, const JsonValue *> m_byUri;
    std::unordered_map<std::string, Resource *> m_resourceOf;
    // Keyed by the full "URI#name", so the same anchor name can be used in several resources.
    std::unordered_map<std::string, const JsonValue *> m_anchors;
    // Keyed by address, so an entry holds only while the parsed documents are neither moved nor
    // changed.
    std::unordered_map<const JsonValue *, Scope> m_scopes;
    std::unordered_map<const JsonValue *, Node *> m_nodes;
    std::unordered_map<std::string, std::shared_ptr<const EcmaRegex>> m_regexes;
    // Taken from the back, so the order of filling is not the order of the schema; nothing may
    // depend on it.
    std::vector<std::pair<Node *, const JsonValue *>> m_pending;
    std::vector<std::pair<Resource *, const JsonValue *>> m_resourceRoots;
    std::size_t m_rootsDone = 0;
    std::vector<DynamicAnchor> m_dynamicAnchors;
    std::size_t m_anchorsDone = 0;
};

} // namespace

void compileProgram(Program &program, std::string_view text, std::string_view baseUri, const SchemaOptions &options,
                    bool checkMetaSchema)
{
    // The compiler is a temporary that ends with this statement. If run() throws, the Program is
    // left partly built and should not be evaluated.
    Compiler(program, options).run(text, baseUri, checkMetaSchema);
}

} // namespace quorvel::schema::detail
