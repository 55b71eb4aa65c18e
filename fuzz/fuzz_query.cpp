// A JSONPath query either is refused with a column inside the query, or runs over a document
// without throwing, and every result's normalized path is itself a valid query that selects it.
// Over the index of a text that repeats no member name it selects the same nodes, with the same
// paths and texts, and stops the same way.

#include "core/json/json_pretty_stream.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/json/repeated_key_check.h"
#include "core/query/query_error.h"
#include "core/query/query_evaluator.h"
#include "core/query/query_parser.h"
#include "core/tree/json_index.h"
#include "fuzz_support.h"

using namespace quorvel;

namespace {

// Used when the input carries no document of its own.
constexpr std::string_view kDocument =
    R"({"store": {"book": [{"title": "a", "price": 8.95, "tags": ["x", "y"]},)"
    R"( {"title": "b", "price": 12.99, "isbn": "0-553"}], "bicycle": {"color": "red", "price": 399}},)"
    R"( "": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9], "o": {"a": {"a": {"a": null}}}, "e": true})";

} // namespace

// The input is a query, optionally followed by a line break and the document to query.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input = fuzz::asText(data, size);
    const std::size_t lineBreak = input.find('\n');
    const std::string_view expression = input.substr(0, lineBreak);
    std::string_view text = lineBreak == std::string_view::npos ? kDocument : input.substr(lineBreak + 1);
    JsonValue document;
    try {
        document = parseJson(text);
    } catch (const FormatError &) {
        text = kDocument;
        document = parseJson(text);
    }
    std::optional<query::JsonPathQuery> parsed;
    try {
        parsed = query::parseJsonPath(expression);
    } catch (const query::QueryError &error) {
        fuzz::require(error.column() >= 1 && error.column() <= expression.size() + 1, "the fault is inside the query");
        return 0;
    }
    const query::QueryResult result = query::evaluateJsonPath(*parsed, document);
    if (!hasRepeatedKey(text)) {
        const tree::JsonIndex index(text);
        const query::IndexQueryResult fromIndex = query::evaluateJsonPath(*parsed, index);
        fuzz::require(fromIndex.status == result.status && fromIndex.size() == result.size(),
                      "the index selects as many nodes as the value");
        for (std::size_t i = 0; i < result.size() && i < 64; ++i) {
            fuzz::require(fromIndex.normalizedPath(i) == result.normalizedPath(i), "the index selects the same node");
            fuzz::require(formatJsonText(index.text(fromIndex.nodes[i].value)) == prettyJson(result.value(i)),
                          "the index gives the same value");
        }
    }
    if (result.status != query::QueryResult::Status::complete)
        return 0;
    for (std::size_t i = 0; i < result.size() && i < 8; ++i) {
        const query::QueryResult again = query::queryJson(result.normalizedPath(i), document);
        fuzz::require(again.size() == 1 && again.normalizedPath(0) == result.normalizedPath(i),
                      "a normalized path selects its node");
    }
    return 0;
}
