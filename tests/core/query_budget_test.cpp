// One budget over a whole JSONPath evaluation: nodes selected (and printed) and steps taken.
#include <gtest/gtest.h>

#include <string>

#include "core/json/json_reader.h"
#include "core/query/query_evaluator.h"
#include "core/query/query_parser.h"

namespace quorvel::query {
namespace {

// 2 KB of arrays nested 1,000 deep.
JsonValue nestedArrays()
{
    return parseJson(std::string(1000, '[') + std::string(1000, ']'));
}

TEST(QueryBudget, ChainedDescendantsOnNestedArraysStopWithTheMessage)
{
    const JsonValue root = nestedArrays();
    QueryOptions printing;
    printing.recordPaths = false;
    printing.countValues = true;
    const QueryResult result = queryJson("$..*..*", root, printing);
    EXPECT_EQ(result.status, QueryResult::Status::tooLarge);
    EXPECT_EQ(result.size(), 0u);
    EXPECT_EQ(budgetMessage(result.status, printing), "the query selects more than 20,000,000 nodes: narrow it");
    // Listing the matches without their values stays within the budget.
    EXPECT_EQ(queryJson("$..*..*", root, {false, {}}).status, QueryResult::Status::complete);
}

TEST(QueryBudget, FiltersAndTheirQueriesShareOneBudget)
{
    std::string doc = "[";
    for (int i = 0; i < 2000; ++i)
        doc += i == 0 ? "[1]" : ",[1]";
    doc += "]";
    const JsonValue root = parseJson(doc);
    QueryOptions small;
    small.maxNodes = 100'000;
    // Each of the 4,000 nodes runs a query over the whole document: 16 million nodes.
    const QueryResult result = queryJson("$..[?count($..*) > 0]", root, small);
    EXPECT_EQ(result.status, QueryResult::Status::tooLarge);
    EXPECT_EQ(budgetMessage(result.status, small), "the query selects more than 100,000 nodes: narrow it");
    EXPECT_EQ(queryJson("$[?count(@.*) > 0]", root, small).size(), 2000u);
}

TEST(QueryBudget, RegexStepsCountOverTheWholeQuery)
{
    // Every text alone is cheap; together they pass the budget.
    std::string doc = "[";
    for (int i = 0; i < 1000; ++i)
        doc += std::string(i == 0 ? "" : ",") + "\"" + std::string(200, 'a') + "\"";
    doc += "]";
    const JsonValue root = parseJson(doc);
    QueryOptions small;
    small.maxSteps = 100'000;
    const QueryResult result = queryJson("$[?match(@, 'a*b')]", root, small);
    EXPECT_EQ(result.status, QueryResult::Status::tooMuchWork);
    EXPECT_EQ(budgetMessage(result.status, small), "the query does more than 100,000 steps: narrow it");
    EXPECT_EQ(budgetMessage(QueryResult::Status::complete), "");
    small.maxSteps = 10'000'000;
    EXPECT_EQ(queryJson("$[?match(@, 'a*')]", root, small).size(), 1000u);
}

} // namespace
} // namespace quorvel::query
