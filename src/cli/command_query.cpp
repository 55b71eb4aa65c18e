// quorvel-cli query [--paths] EXPR [FILE]: the nodes a JSONPath query selects from a document.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/query/query_error.h"
#include "core/query/query_evaluator.h"
#include "core/query/query_parser.h"

namespace quorvel::cli {

namespace {

constexpr std::size_t kFlushSize = std::size_t{1} << 20;

struct QueryArguments {
    bool paths = false;
    std::string_view expression;
    std::vector<std::string_view> file; // none or one
};

std::optional<QueryArguments> parseArguments(std::span<const std::string_view> args)
{
    QueryArguments parsed;
    std::vector<std::string_view> positional;
    for (const std::string_view arg : args) {
        if (arg == "--paths")
            parsed.paths = true;
        else if (arg.size() > 1 && arg.starts_with('-'))
            return std::nullopt;
        else
            positional.push_back(arg);
    }
    if (positional.empty() || positional.size() > 2)
        return std::nullopt;
    parsed.expression = positional[0];
    parsed.file.assign(positional.begin() + 1, positional.end());
    return parsed;
}

// The values as a pretty JSON array: each value's own pretty text, two spaces deeper.
bool writeValues(const query::QueryResult &result)
{
    if (result.size() == 0)
        return writeOutput("[]\n");
    std::string out = "[\n";
    bool written = true;
    for (std::size_t i = 0; i < result.size(); ++i) {
        std::string value;
        appendPrettyJson(value, result.value(i));
        out += "  ";
        for (const char c : value) {
            out += c;
            if (c == '\n')
                out += "  "; // strings hold no raw line feed, so every one starts a line
        }
        out += i + 1 < result.size() ? ",\n" : "\n";
        if (out.size() >= kFlushSize) {
            written = written && writeOutput(out);
            out.clear();
        }
    }
    out += "]\n";
    return written && writeOutput(out);
}

bool writePaths(const query::QueryResult &result)
{
    std::string out;
    bool written = true;
    for (std::size_t i = 0; i < result.size(); ++i) {
        out += result.normalizedPath(i);
        out += '\n';
        if (out.size() >= kFlushSize) {
            written = written && writeOutput(out);
            out.clear();
        }
    }
    return written && writeOutput(out);
}

} // namespace

int runQuery(std::span<const std::string_view> args)
{
    const auto arguments = parseArguments(args);
    if (!arguments) {
        std::cerr << "Usage: quorvel-cli query [--paths] EXPR [FILE]\n";
        return 2;
    }
    std::optional<query::JsonPathQuery> parsed;
    try {
        parsed = query::parseJsonPath(arguments->expression);
    } catch (const query::QueryError &error) {
        std::cerr << "query:" << error.column() << ": " << error.message() << '\n';
        return 1;
    }
    const auto input = readCommandInput("query [--paths] EXPR", arguments->file);
    if (!input)
        return 2;
    return runOnJsonText(*input, [&](std::string_view text) {
        const JsonValue document = parseJson(text);
        const query::QueryResult result = query::evaluateJsonPath(*parsed, document, {arguments->paths, {}});
        if (result.status == query::QueryResult::Status::tooLarge) {
            std::cerr << "query: more than " << query::kMaxQueryNodes << " nodes selected\n";
            return 1;
        }
        return finishOutput(arguments->paths ? writePaths(result) : writeValues(result));
    });
}

} // namespace quorvel::cli
