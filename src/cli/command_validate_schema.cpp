/*
 * Checks a document against a JSON Schema and reports each error at its place in the text the user
 * wrote. The schema is compiled first, with SchemaFiles finding the schemas it refers to, and the
 * input is read after that. Validation works on a JsonTree: JSON input is parsed directly, the
 * other formats are converted to JSON first. That choice decides how an error finds its position,
 * by byte offset for JSON and through a SourceMap for the rest. Both paths end in the same lambda,
 * which prints the verdict and gives the exit status.
 */
#include "cli/command_validate_schema.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_map>

#include "cli/document_input.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/format.h"
#include "core/formats/format_converter.h"
#include "core/formats/source_map.h"
#include "core/json/json_reader.h"
#include "core/schema/schema_uri.h"
#include "core/schema/schema_validator.h"
#include "core/text/text_position.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

namespace {

namespace fs = std::filesystem;

// Gives the bytes of a regular file, or none. The caller decides whether a missing file is an
// error, so nothing is printed here.
std::optional<std::string> readFile(const fs::path &path)
{
    std::error_code error;
    // A directory or a pipe is turned away before it is opened; a pipe could block. The error_code
    // overload gives false instead of throwing when the path does not exist.
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string_view formatName(Format format)
{
    switch (format) {
    case Format::json:
        return "JSON";
    case Format::yaml:
        return "YAML";
    case Format::xml:
        return "XML";
    case Format::toml:
        return "TOML";
    case Format::properties:
        return "properties";
    }
    return "JSON";
}

// Schemas a reference may name: files by their path (relative references resolve beside the
// schema), and the schemas of `--schema-dir` by their $id or, failing that, by file name.
class SchemaFiles {
public:
    // Indexes the folder once, subfolders included, so that load can find an $id without opening
    // the files again. Files that cannot be read or parsed are passed over.
    explicit SchemaFiles(std::optional<fs::path> folder) : m_folder(std::move(folder))
    {
        if (!m_folder)
            return;
        std::error_code error;
        // The error_code overloads keep the walk from throwing. A failed step ends the loop, and
        // the ids gathered so far stay in use.
        for (fs::recursive_directory_iterator it(*m_folder, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file(error) || it->path().extension() != ".json")
                continue;
            const auto text = readFile(it->path());
            if (!text)
                continue;
            try {
                const JsonValue schema = parseJson(*text);
                // Both spellings are tried because draft 4 uses "id" and later drafts "$id".
                for (const char *key : {"$id", "id"}) {
                    const JsonValue *id = schema.isObject() ? schema.asObject().find(key) : nullptr;
                    // A relative id has no base to resolve against here, so it is left out. The
                    // fragment is cut from the key, and emplace keeps the first file when two
                    // declare the same id.
                    if (id && id->isString() && schema::isAbsoluteUri(id->asString()))
                        m_byId.emplace(schema::splitFragment(id->asString()).first, it->path());
                }
            } catch (const FormatError &) {
                // Not a schema: a reference to it says so when it is compiled.
            }
        }
    }

    // Tries the id index, then the path of a file URI, then the bare file name in the folder. A
    // hit in the index is final: if its file can no longer be read, the result is none and the
    // later steps are not tried.
    std::optional<std::string> load(const std::string &uri) const
    {
        if (const auto found = m_byId.find(uri); found != m_byId.end())
            return readFile(found->second);
        if (const std::string path = schema::filePath(uri); !path.empty()) {
            if (auto text = readFile(path))
                return text;
        }
        // Falls back on the last path segment: "schemas/item.json?x#y" is cut to
        // "schemas/item.json" and then to "item.json". Without a slash rfind gives npos, and npos
        // + 1 wraps to 0, which keeps the whole name. This looks directly in the folder, not in
        // its subfolders.
        if (m_folder) {
            std::string_view name = uri;
            if (const auto cut = name.find_first_of("?#"); cut != std::string_view::npos)
                name = name.substr(0, cut);
            name = name.substr(name.rfind('/') + 1);
            // An empty name, "." and ".." would stand for the folder itself or its parent, not for
            // a file in it.
            if (!name.empty() && name != "." && name != "..")
                return readFile(*m_folder / std::string(name));
        }
        return std::nullopt;
    }

private:
    std::optional<fs::path> m_folder;
    std::unordered_map<std::string, fs::path> m_byId;
};

// offsetOf turns an error into a byte offset in userText, so the same report serves JSON and the
// converted formats. The lines are gathered and written to standard error in one go.
void reportErrors(std::string_view name, std::string_view userText,
                  const std::vector<schema::SchemaError> &errors,
                  const std::function<std::size_t(const schema::SchemaError &)> &offsetOf)
{
    std::string out;
    for (const schema::SchemaError &error : errors) {
        const TextPosition at = textPositionOfByte(userText, offsetOf(error));
        out += std::string(name) + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
               error.message + " (at " + (error.instanceLocation.empty() ? "the root" : error.instanceLocation) +
               ", schema " + error.keywordLocation + ")\n";
    }
    std::cerr << out;
}

} // namespace

int runValidateSchema(const CommandSpec &command, const ParsedArguments &args)
{
    // The caller must have made sure that --schema is present, as runValidate does; the value is
    // dereferenced unchecked.
    const std::string schemaPath(*args.value("--schema"));
    std::optional<fs::path> folder;
    if (const auto dir = args.value("--schema-dir")) {
        std::error_code error;
        // Checked here because SchemaFiles passes over folder errors in silence, and a mistyped
        // folder would then show up just as an unresolved reference.
        if (!fs::is_directory(std::string(*dir), error)) {
            std::cerr << "quorvel-cli validate: the schema folder " << *dir << " cannot be read\n";
            return 2;
        }
        folder = fs::path(std::string(*dir));
    }
    std::optional<Format> format;
    if (const auto from = args.value("--from")) {
        format = formatNamed(*from);
        if (!format)
            return usageError(command, "unknown format \"" + std::string(*from) + "\"");
    }

    // The schema first: a broken schema says nothing about the document.
    const auto schemaText = readFile(schemaPath);
    if (!schemaText) {
        std::cerr << schemaPath << ": the schema cannot be read\n";
        return 2;
    }
    std::error_code error;
    // The URI of the schema is the base for its relative references, so it is built from an
    // absolute path with symbolic links resolved.
    const fs::path absolute = fs::weakly_canonical(fs::absolute(schemaPath, error), error);
    const SchemaFiles files(folder);
    schema::SchemaOptions options;
    options.formatAssertions = args.has("--formats");
    // Captures files by reference, so files must outlive each use of the loader.
    options.loader = [&files](const std::string &uri) { return files.load(uri); };
    std::shared_ptr<const schema::CompiledSchema> compiled;
    try {
        compiled = schema::compileSchema(*schemaText, schema::fileUri(absolute.string()), options);
    } catch (const schema::SchemaLoadError &fault) {
        std::cerr << schemaPath << ": invalid schema: " << fault.what() << '\n';
        return 2;
    }

    const bool fromStdin = args.path().empty() || args.path() == "-";
    const Format inputFormat = format.value_or(fromStdin ? Format::json : formatOfPath(args.path()));
    const auto input = readCommandInput(args, {std::nullopt, inputFormat == Format::xml});
    if (!input)
        return 2;
    // Calls offsetOf just when there are errors, so a caller without errors may pass an empty
    // function.
    const auto finish = [&](const std::vector<schema::SchemaError> &errors,
                            const std::function<std::size_t(const schema::SchemaError &)> &offsetOf) {
        if (errors.empty())
            return finishOutput(writeOutput(input->name + ": valid " + std::string(formatName(inputFormat)) + "\n"));
        reportErrors(input->name, input->text, errors, offsetOf);
        return 1;
    };

    if (inputFormat == Format::json) {
        return runOnJsonText(*input, [&](std::string_view text) {
            const tree::JsonTree tree(text);
            // Tree offsets count from text, which may begin further into the input. With text
            // starting at byte 3 and a node at 10, the error lies at byte 13. The subtraction
            // needs text to be a view into input->text.
            const std::size_t base = static_cast<std::size_t>(text.data() - input->text.data());
            return finish(compiled->validate(tree),
                          [&](const schema::SchemaError &e) { return base + tree.start(e.node); });
        });
    }
    std::string json;
    try {
        json = toJson(input->text, inputFormat);
    } catch (const FormatError &fault) {
        std::cerr << input->name << ": " << fault.message() << '\n';
        return 1;
    }
    // Offsets in this tree refer to the converted JSON, not to the user's file, so they are not
    // used for positions.
    const tree::JsonTree tree(json);
    const std::vector<schema::SchemaError> errors = compiled->validate(tree);
    if (errors.empty())
        return finish(errors, {});
    // Built after validation has failed, so a valid document is spared the cost. Errors are looked
    // up by their JSON pointer, which the source and the converted JSON share.
    const formats::SourceMap map = formats::SourceMap::build(input->text, inputFormat);
    return finish(errors, [&](const schema::SchemaError &e) { return map.offsetOf(e.instanceLocation); });
}

} // namespace quorvel::cli
