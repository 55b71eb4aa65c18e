// quorvel-cli query [--paths] EXPR [FILE]: the nodes a JSONPath query selects from a document.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/json/json_pretty_stream.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/json/repeated_key_check.h"
#include "core/query/query_error.h"
#include "core/query/query_evaluator.h"
#include "core/query/query_parser.h"
#include "core/tree/json_index.h"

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

// The values as a pretty JSON array: each value's own pretty text, which `writeValue(i, sink)`
// hands to the sink, two spaces deeper.
template <class WriteValue>
bool writeValues(std::size_t count, const WriteValue &writeValue)
{
    if (count == 0)
        return writeOutput("[]\n");
    std::string out = "[\n";
    bool written = true;
    const TextSink deeper = [&](std::string_view piece) {
        // Strings hold no raw line feed, so every one starts a line.
        for (std::size_t feed = piece.find('\n'); feed != std::string_view::npos; feed = piece.find('\n')) {
            out.append(piece.substr(0, feed + 1));
            out += "  ";
            piece.remove_prefix(feed + 1);
        }
        out.append(piece);
        if (out.size() >= kFlushSize) {
            written = written && writeOutput(out);
            out.clear();
        }
    };
    for (std::size_t i = 0; i < count; ++i) {
        out += "  ";
        writeValue(i, deeper);
        out += i + 1 < count ? ",\n" : "\n";
    }
    out += "]\n";
    return written && writeOutput(out);
}

template <class Result>
bool writePaths(const Result &result)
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

// The budget's message, or the selected values or paths.
template <class Result, class WriteValue>
int report(const Result &result, const query::QueryOptions &options, bool paths, const WriteValue &writeValue)
{
    if (const std::string limit = query::budgetMessage(result.status, options); !limit.empty()) {
        std::cerr << "query: " << limit << '\n';
        return 1;
    }
    return finishOutput(paths ? writePaths(result) : writeValues(result.size(), writeValue));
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
        // The values are printed whole: their nodes count towards the query's budget.
        query::QueryOptions options;
        options.recordPaths = paths;
        options.countValues = !paths;
        // A text that repeats no member name is walked through a compact index of it and its
        // values printed from their text, so memory stays small beside the input. (The check
        // reads the text as parseJson does, with the same errors.) A value tree keeps the first
        // place and the last value of a repeated name, which only the tree gives.
        if (text.size() <= tree::JsonIndex::kMaxTextSize && !hasRepeatedKey(text)) {
            const tree::JsonIndex index(tree::JsonIndex::CheckedText{text});
            const query::IndexQueryResult result = query::evaluateJsonPath(*parsed, index, options);
            return report(result, options, paths, [&](std::size_t i, const TextSink &sink) {
                writePrettyJson(index.text(result.nodes[i].value), sink);
            });
        }
        const JsonValue document = parseJson(text);
        const query::QueryResult result = query::evaluateJsonPath(*parsed, document, options);
        return report(result, options, paths, [&](std::size_t i, const TextSink &sink) {
            std::string value;
            appendPrettyJson(value, result.value(i));
            sink(value);
        });
    });
}

} // namespace quorvel::cli
