// quorvel-cli query [--paths] EXPR [FILE]: the nodes a JSONPath query selects from a document.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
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

constexpr OptionSpec kOptions[] = {{"--paths", false, ""}};

constexpr CommandSpec kQuery = {
    "query",
    "Usage: quorvel-cli query [--paths] EXPR [FILE]\n"
    "Prints the values that the JSONPath query EXPR selects from the JSON document in FILE\n"
    "(standard input when absent or \"-\") as a pretty JSON array, in document order.\n"
    "An invalid query is told as \"query:COLUMN: message\" (exit status 1).\n"
    "\n"
    "Options:\n"
    "      --paths         print the normalized path of each value instead, one per line\n"
    "  -h, --help          print this text\n",
    kOptions,
    2,
};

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
    const ParseResult arguments = parseArguments(kQuery, args);
    if (!arguments.arguments)
        return arguments.exitStatus;
    if (arguments.arguments->operands.empty())
        return usageError(kQuery, "the query EXPR is missing");
    ParsedArguments input = *arguments.arguments;
    const std::string_view expression = input.operands.front();
    input.operands.erase(input.operands.begin());
    const bool paths = input.has("--paths");
    std::optional<query::JsonPathQuery> parsed;
    try {
        parsed = query::parseJsonPath(expression);
    } catch (const query::QueryError &error) {
        std::cerr << "query:" << error.column() << ": " << error.message() << '\n';
        return 1;
    }
    const auto source = readCommandInput(input);
    if (!source)
        return 2;
    return runOnJsonText(*source, [&](std::string_view text) {
        const JsonValue document = parseJson(text);
        // The values are printed whole: their nodes count towards the query's budget.
        query::QueryOptions options;
        options.recordPaths = paths;
        options.countValues = !paths;
        const query::QueryResult result = query::evaluateJsonPath(*parsed, document, options);
        if (const std::string limit = query::budgetMessage(result.status, options); !limit.empty()) {
            std::cerr << "query: " << limit << '\n';
            return 1;
        }
        return finishOutput(paths ? writePaths(result) : writeValues(result));
    });
}

} // namespace quorvel::cli
