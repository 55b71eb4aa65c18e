/*
 * Checks a JSON text against a schema and places the errors in the user's text. The schema is the
 * chosen one or, for an automatic choice, the one that "$schema" leads to; it is compiled, the
 * document's tree is validated, and each error becomes a line, a column and a path. One
 * SchemaLibrary serves the search, the chosen text and the compiler's references within a call, so
 * that identities are worked out once. A null verdict means that no schema applies, while a schema
 * that cannot be loaded gives a verdict with a fault.
 */
#include "schema/schema_check.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "core/format_error.h"
#include "core/formats/source_map.h"
#include "core/json/json_reader.h"
#include "core/schema/schema_uri.h"
#include "core/schema/schema_validator.h"
#include "core/text/text_utils.h"
#include "core/tree/json_tree.h"

namespace {

namespace schema = quorvel::schema;
using quorvel::tree::JsonTree;

// The base URI of a schema kept as a saved entry: a reference to another resource resolves by
// "$id" among the schemas the user has.
const std::string kEntryUriPrefix = "urn:quorvel:entry:";

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<std::string> readFile(const QString &path)
{
    // A folder, a missing file and one that cannot be opened all give no text; an empty file gives
    // an empty text, which is not the same.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().toStdString();
}

// Whether the root of `json` (valid JSON) may have a member "$schema": its keys are looked at in
// one pass, without indexing the document, which for a large one costs about its size in memory.
// A key written with escapes may be it.
bool mayHaveSchemaMember(std::string_view json)
{
    // These four are the whitespace JSON allows. A root that is not an object has no members.
    std::size_t at = json.find_first_not_of(" \t\r\n");
    if (at == std::string_view::npos || json[at] != '{')
        return false;
    int depth = 0;
    bool keyNext = false;
    for (; at < json.size(); ++at) {
        const char c = json[at];
        if (c == '"') {
            const std::size_t begin = at + 1;
            bool escapes = false;
            // Runs to the closing quote. A backslash takes the next character with it, so \" does
            // not end the string, and brackets and commas inside strings are never counted.
            for (++at; at < json.size() && json[at] != '"'; ++at) {
                if (json[at] == '\\') {
                    escapes = true;
                    ++at;
                }
            }
            // A key of the root comes right after its opening brace or after a comma at depth 1.
            // In {"a":"$schema"} the string "a" clears keyNext, so the value is not taken for a
            // key.
            if (depth == 1 && keyNext) {
                const std::string_view key = json.substr(begin, at - begin);
                if (key == "$schema" || (escapes && key.size() <= 7 * 6))
                    return true;
            }
            keyNext = false;
        } else if (c == '{' || c == '[') {
            ++depth;
            keyNext = c == '{' && depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',') {
            keyNext = depth == 1;
        }
    }
    return false;
}

// The text member `name` of the root object of the JSON text `json`, when it has one.
std::optional<std::string> rootMember(const JsonTree &tree, std::string_view name)
{
    if (tree.nodeCount() == 0 || tree.kind(JsonTree::kRoot) != JsonTree::Kind::object)
        return std::nullopt;
    JsonTree::NodeId found = JsonTree::kNone;
    for (JsonTree::NodeId child = tree.firstChild(JsonTree::kRoot); child != JsonTree::kNone;
         child = tree.nextSibling(child))
        if (tree.key(child) == name)
            found = child; // the last of a repeated name, as a reader keeps it
    // The last of a repeated name decides even when it is no string: {"$id":"urn:a","$id":1} has
    // no text member "$id".
    if (found == JsonTree::kNone || tree.kind(found) != JsonTree::Kind::string)
        return std::nullopt;
    // The node's text still has its quotes and escapes, so it is read as a small JSON text: "a\/b"
    // becomes a/b.
    return quorvel::parseJson(tree.text(found)).asString();
}

std::string withoutFragment(std::string_view uri)
{
    return schema::splitFragment(uri).first;
}

// The "$id" a schema gives itself (draft 4: "id"), without its fragment; empty when none.
std::string ownIdOf(std::string_view schemaText)
{
    try {
        const JsonTree tree(schemaText);
        for (const char *key : {"$id", "id"}) {
            // A relative "$id" is passed over and "id" is tried next, since there is no base here
            // to resolve it against.
            const auto id = rootMember(tree, key);
            if (id && schema::isAbsoluteUri(*id))
                return withoutFragment(*id);
        }
    } catch (const quorvel::FormatError &) {
        // Not JSON: no identity.
    }
    return {};
}

// The last path segment of a URI and that segment without ".json" and ".schema.json", the names
// a user is likely to have given the schema.
QStringList namesOf(std::string_view uri)
{
    // For "urn:x/person.schema.json?v=2" the names are person.schema.json, person.schema and
    // person.
    QString segment = fromUtf8(withoutFragment(uri));
    // The query goes first, as it may hold slashes that would mislead the search for the last
    // segment. Percent-decoding comes after the cut, so that a %2F inside the segment is not taken
    // for a separator.
    if (const qsizetype query = segment.indexOf(QLatin1Char('?')); query >= 0)
        segment.truncate(query);
    segment = QUrl::fromPercentEncoding(segment.mid(segment.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
    if (segment.isEmpty())
        return {};
    QStringList names{segment};
    // The order matters: ".schema" is at the end only once ".json" is gone. The size test keeps a
    // segment that is just ".json" from becoming an empty name.
    for (const QString &suffix : {QStringLiteral(".json"), QStringLiteral(".schema")}) {
        if (segment.endsWith(suffix, Qt::CaseInsensitive) && segment.size() > suffix.size()) {
            segment.chop(suffix.size());
            names << segment;
        }
    }
    return names;
}

// An entry's name fits when it is the whole URI or one of the names from namesOf, in any letter
// case. A blank name fits nothing.
bool nameMatches(const QString &name, const QString &uri, const QStringList &names)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (trimmed.compare(uri, Qt::CaseInsensitive) == 0)
        return true;
    return std::ranges::any_of(names, [&](const QString &candidate) {
        return trimmed.compare(candidate, Qt::CaseInsensitive) == 0;
    });
}

// The schemas of one request, their texts and identities read once each.
class SchemaLibrary {
public:
    explicit SchemaLibrary(const SchemaRequest &request) : m_request(request) {}

    const KnownSchemaEntry *entry(std::string_view id) const
    {
        // The document's own entry is passed over, so that it is not checked against itself, and
        // an entry without text counts as absent.
        for (const KnownSchemaEntry &entry : m_request.entries)
            if (entry.id == id && entry.id != m_request.ownEntryId && entry.text)
                return &entry;
        return nullptr;
    }

    const std::string &idOfEntry(const KnownSchemaEntry &entry)
    {
        // The identity is worked out only when the entry is new to the map. An entry that has none
        // is kept as an empty string, so it is not parsed again either.
        auto [at, made] = m_entryIds.try_emplace(entry.id);
        if (made)
            at->second = ownIdOf(*entry.text);
        return at->second;
    }

    const std::optional<std::string> &fileText(const QString &path)
    {
        // A failed read is remembered too, as an empty optional, so one request does not try the
        // same file twice here.
        auto [at, made] = m_files.try_emplace(path);
        if (made)
            at->second.text = readFile(path);
        return at->second.text;
    }

    const std::string &idOfFile(const QString &path)
    {
        const std::optional<std::string> &text = fileText(path);
        // fileText has just made this element, and `text` refers into it.
        Cached &cached = m_files[path];
        // The flag is needed beside the id, because an empty id is an answer as well: the file was
        // looked at and names no identity.
        if (!cached.idRead) {
            cached.idRead = true;
            if (text)
                cached.id = ownIdOf(*text);
        }
        return cached.id;
    }

    // The text of the resource at the absolute URI `uri`, for the compiler's references.
    std::optional<std::string> load(const std::string &uri)
    {
        // The form of the URI decides the source. A file URI is read from disk;
        // "urn:quorvel:entry:42" asks for the saved entry 42; others are compared with the
        // identities of the entries and then of the files. What none of them has stays unresolved.
        if (const std::string path = schema::filePath(uri); !path.empty())
            return readFile(QString::fromStdString(path));
        if (uri.starts_with(kEntryUriPrefix)) {
            const KnownSchemaEntry *known = entry(std::string_view(uri).substr(kEntryUriPrefix.size()));
            return known ? std::optional<std::string>(*known->text) : std::nullopt;
        }
        for (const KnownSchemaEntry &known : m_request.entries)
            if (known.id != m_request.ownEntryId && known.text && idOfEntry(known) == uri)
                return *known.text;
        for (const QString &path : m_request.files)
            if (idOfFile(path) == uri)
                return fileText(path);
        return std::nullopt;
    }

    const SchemaRequest &request() const
    {
        return m_request;
    }

private:
    struct Cached {
        std::optional<std::string> text;
        std::string id;
        bool idRead = false;
    };
    // Only a reference, so the request must outlive the library.
    const SchemaRequest &m_request;
    // The methods return references into these maps; an unordered_map keeps them valid while it
    // grows.
    std::unordered_map<std::string, std::string> m_entryIds;
    std::unordered_map<QString, Cached> m_files;
};

// Looks for the schema a document names: entries by identity, files by identity, entries by name,
// files by path or name. The first hit wins, so among equals the order within the request decides.
std::optional<SchemaChoice> findSchemaNamedBy(std::string_view schemaUri, SchemaLibrary &library)
{
    const SchemaRequest &request = library.request();
    // Identities are kept without a fragment too, so "urn:a#" and "urn:a" meet.
    const std::string wanted = withoutFragment(schemaUri);
    // Without this test an empty URI would equal the empty identity of a schema that has none and
    // so pick it.
    if (wanted.empty())
        return std::nullopt;
    // An identity first, then a name: "$id" says what a schema is, a name only what it is called.
    for (const KnownSchemaEntry &known : request.entries)
        if (known.id != request.ownEntryId && known.text && library.idOfEntry(known) == wanted)
            return SchemaChoice::entry(QString::fromStdString(known.id));
    for (const QString &path : request.files)
        if (library.idOfFile(path) == wanted)
            return SchemaChoice::file(path);

    const QString uri = fromUtf8(schemaUri);
    const QStringList names = namesOf(schemaUri);
    for (const KnownSchemaEntry &known : request.entries)
        if (known.id != request.ownEntryId && known.text && nameMatches(QString::fromStdString(known.name), uri, names))
            return SchemaChoice::entry(QString::fromStdString(known.id));
    // Files fit by the path as written, by the path of a file URI or by the bare file name. Unlike
    // the names of entries, these are compared with letter case.
    const QString asPath = QString::fromStdString(schema::filePath(schemaUri));
    for (const QString &path : request.files) {
        if (path == uri || (!asPath.isEmpty() && path == asPath) || names.contains(QFileInfo(path).fileName()))
            return SchemaChoice::file(path);
    }
    return std::nullopt;
}

// The text of the chosen schema, its name and URI; or why there is none.
struct ChosenSchema {
    QString name;
    // Set when the schema could be read; otherwise `fault` says why not. The name is filled in
    // either way.
    std::optional<std::string> text;
    std::string baseUri;
    QString fault;
};

ChosenSchema chosenSchema(const SchemaChoice &choice, SchemaLibrary &library)
{
    ChosenSchema chosen;
    if (choice.kind == SchemaChoice::Kind::entry) {
        const KnownSchemaEntry *known = library.entry(choice.ref.toStdString());
        if (!known) {
            chosen.name = QStringLiteral("the chosen entry");
            chosen.fault = QStringLiteral("The schema entry chosen for this document is no longer saved.");
            return chosen;
        }
        chosen.name = QString::fromStdString(known->name);
        chosen.text = *known->text;
        // A form that SchemaLibrary::load understands, so a reference back to this base finds the
        // same entry.
        chosen.baseUri = kEntryUriPrefix + known->id;
        return chosen;
    }
    // Any kind other than entry is treated as a file path. checkAgainstSchema has by then replaced
    // an automatic choice with the schema it found.
    const QFileInfo file(choice.ref);
    chosen.name = file.fileName();
    chosen.text = library.fileText(choice.ref);
    // An absolute base lets a relative reference such as "common.json" resolve to a file in the
    // same folder.
    chosen.baseUri = schema::fileUri(file.absoluteFilePath().toStdString());
    if (!chosen.text)
        chosen.fault = QStringLiteral("The schema file %1 cannot be read.").arg(choice.ref);
    return chosen;
}

// Lines and columns of byte offsets into `text`, in one pass over it: the offsets in order.
std::vector<std::pair<int, int>> positionsOf(std::string_view text, const std::vector<std::size_t> &offsets)
{
    std::vector<std::size_t> order(offsets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, {}, [&](std::size_t i) { return offsets[i]; });
    std::vector<std::pair<int, int>> positions(offsets.size());
    std::size_t from = 0;
    std::size_t line = 1;
    std::size_t column = 1;
    for (const std::size_t i : order) {
        // An offset past the end counts as the end, which keeps the stretch within the text.
        const std::size_t offset = std::min(offsets[i], text.size());
        const std::string_view between = text.substr(from, offset - from);
        const std::size_t lastLineFeed = between.rfind('\n');
        if (lastLineFeed == std::string_view::npos) {
            // With no line feed in the stretch the column goes on from the last offset; otherwise
            // it starts again after the last one. Columns count UTF-16 units, not bytes.
            column += quorvel::utf16Length(between);
        } else {
            line += std::size_t(std::ranges::count(between, '\n'));
            column = 1 + quorvel::utf16Length(between.substr(lastLineFeed + 1));
        }
        from = offset;
        positions[i] = {int(line), int(column)};
    }
    return positions;
}

std::vector<SchemaPathStep> pathOf(const JsonTree &tree, JsonTree::NodeId node)
{
    std::vector<SchemaPathStep> steps;
    tree.withPath(node, [&](std::span<const quorvel::query::PathElement> path) {
        steps.reserve(path.size());
        // The names are copied into strings of their own, because the verdict outlives the tree.
        for (const quorvel::query::PathElement &step : path)
            steps.push_back({std::string(step.name), step.index, step.isIndex});
    });
    return steps;
}

} // namespace

// Estimates the schema text, in bytes, that a check may have to read besides the document. With
// entries of 2000 and 3000 bytes, an automatic choice that may name a schema gives 5000, since
// each entry may be parsed for its identity; choosing the second gives 3000, and choosing a file
// gives 0.
qsizetype SchemaRequest::extraWork(bool mayNameSchema) const
{
    const bool automatic = choice.kind == SchemaChoice::Kind::automatic;
    if (choice.kind != SchemaChoice::Kind::entry && !(automatic && mayNameSchema))
        return 0;
    const std::string chosen = choice.ref.toStdString();
    qsizetype bytes = 0;
    for (const KnownSchemaEntry &entry : entries)
        if (entry.text && entry.id != ownEntryId && (automatic || entry.id == chosen))
            bytes += qsizetype(entry.text->size());
    return bytes;
}

std::optional<SchemaChoice> schemaNamedBy(std::string_view schemaUri, const SchemaRequest &request)
{
    // A library for this one search: what it reads is not kept for a later check.
    SchemaLibrary library(request);
    return findSchemaNamedBy(schemaUri, library);
}

SchemaVerdictPtr checkAgainstSchema(const SchemaRequest &request, std::string_view json,
                                    const std::optional<SchemaTextPlaces> &places)
{
    if (!request.wanted())
        return nullptr;
    const bool automatic = request.choice.kind == SchemaChoice::Kind::automatic;
    // For an automatic choice the cheap scan comes before the tree, so a document that names no
    // schema is never indexed.
    if (automatic && !mayHaveSchemaMember(json))
        return nullptr;
    // A text that is not JSON throws here, and the exception is left to the caller.
    const JsonTree tree(json);
    SchemaLibrary library(request);
    auto verdict = std::make_shared<SchemaVerdict>();
    verdict->schema = request.choice;
    if (automatic) {
        // The scan may have stopped at some other escaped key, so the member is read properly now.
        // A missing one, or one that leads to no schema of the user's, ends without a verdict and
        // not with a fault.
        const std::optional<std::string> named = rootMember(tree, "$schema");
        const std::optional<SchemaChoice> match = named ? findSchemaNamedBy(*named, library) : std::nullopt;
        if (!match)
            return nullptr;
        verdict->schema = *match;
        verdict->matchedBySchemaKeyword = true;
    }

    const ChosenSchema chosen = chosenSchema(verdict->schema, library);
    verdict->schemaName = chosen.name;
    if (!chosen.text) {
        verdict->schemaFault = chosen.fault;
        return verdict;
    }
    schema::SchemaOptions options;
    // One more than is kept, to tell "exactly the maximum" from "more". Were the maximum 100, then
    // 101 errors would be cut to 100 and marked as capped, while 100 would stay unmarked.
    options.maxErrors = kMaxSchemaErrors + 1;
    // The loader holds the library by reference. `options` and `compiled` are declared after it
    // and so are destroyed before it.
    options.loader = [&library](const std::string &uri) { return library.load(uri); };
    std::shared_ptr<const schema::CompiledSchema> compiled;
    try {
        compiled = schema::compileSchema(*chosen.text, chosen.baseUri, options);
    } catch (const schema::SchemaLoadError &fault) {
        verdict->schemaFault = QString::fromStdString(fault.message());
        return verdict;
    }

    std::vector<schema::SchemaError> errors = compiled->validate(tree);
    if (errors.size() > kMaxSchemaErrors) {
        errors.resize(kMaxSchemaErrors);
        verdict->errorsCapped = true;
    }
    std::vector<std::pair<int, int>> positions;
    if (places && !errors.empty()) {
        // readText must be a part of userText, in the same memory: the distance between their
        // starts is what was trimmed in front. After two leading spaces it is 2, and every offset
        // moves on by 2.
        const std::size_t readStart = std::size_t(places->readText.data() - places->userText.data());
        std::vector<std::size_t> offsets;
        offsets.reserve(errors.size());
        // A JSON source is the text the tree was built on, so a node's start is its offset there.
        // For other formats the tree belongs to the converted JSON, and the source map leads from
        // an error's location back to the source.
        if (places->format == quorvel::Format::json) {
            for (const schema::SchemaError &error : errors)
                offsets.push_back(readStart + tree.start(error.node));
        } else {
            const auto map = quorvel::formats::SourceMap::build(places->readText, places->format);
            for (const schema::SchemaError &error : errors)
                offsets.push_back(readStart + map.offsetOf(error.instanceLocation));
        }
        positions = positionsOf(places->userText, offsets);
    }
    verdict->errors.reserve(qsizetype(errors.size()));
    for (std::size_t i = 0; i < errors.size(); ++i) {
        const schema::SchemaError &error = errors[i];
        SchemaErrorPlace place;
        // `positions` runs parallel to `errors`. It is empty when no places were asked for, and
        // then line and column keep their defaults.
        if (!positions.empty())
            std::tie(place.line, place.column) = positions[i];
        place.message = QString::fromStdString(error.message);
        place.instanceLocation = QString::fromStdString(error.instanceLocation);
        place.keywordLocation = QString::fromStdString(error.keywordLocation);
        place.path = pathOf(tree, error.node);
        verdict->errors.append(std::move(place));
    }
    return verdict;
}
