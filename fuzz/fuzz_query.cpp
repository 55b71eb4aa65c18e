// A JSONPath query either is refused with a column inside the query, or runs over a document
// without throwing, and every result's normalized path is itself a valid query that selects it.

#include "core/json/json_reader.h"
#include "core/query/query_error.h"
#include "core/query/query_evaluator.h"
#include "core/query/query_parser.h"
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
    JsonValue document;
    try {
        document = parseJson(lineBreak == std::string_view::npos ? kDocument : input.substr(lineBreak + 1));
    } catch (const FormatError &) {
        document = parseJson(kDocument);
    }
    std::optional<query::JsonPathQuery> parsed;
    try {
        parsed = query::parseJsonPath(expression);
    } catch (const query::QueryError &error) {
        fuzz::require(error.column() >= 1 && error.column() <= expression.size() + 1, "the fault is inside the query");
        return 0;
    }
    const query::QueryResult result = query::evaluateJsonPath(*parsed, document);
    if (result.status != query::QueryResult::Status::complete)
        return 0;
    for (std::size_t i = 0; i < result.size() && i < 8; ++i) {
        const query::QueryResult again = query::queryJson(result.normalizedPath(i), document);
        fuzz::require(again.size() == 1 && again.normalizedPath(0) == result.normalizedPath(i),
                      "a normalized path selects its node");
    }
    return 0;
}
