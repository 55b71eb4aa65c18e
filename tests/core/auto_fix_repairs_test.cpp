// The list of what auto-fix changed: each repair with its place in the text as given, whichever
// stage made the text parse.

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>
#include <vector>

#include "core/auto_fix.h"

namespace quorvel {

void PrintTo(const AutoFixRepair &repair, std::ostream *out)
{
    *out << repair.offset << ": " << repair.what;
}

namespace {

std::vector<AutoFixRepair> repairsOf(std::string_view text)
{
    const auto result = autoFixJsonExplained(text);
    EXPECT_TRUE(result) << text;
    if (!result)
        return {};
    EXPECT_EQ(result->json, tryAutoFixJson(text));
    return result->repairs;
}

TEST(AutoFixRepairs, TextualStepsReportPlacesInTheTextAsGiven)
{
    // Each step works on the output of the steps before it; the places are carried back
    // through every step, and past the white space that trimming dropped.
    const std::vector<AutoFixRepair> expected{
        {3, "Quoted key"},
        {9, "Replaced single quotes"},
        {14, "Quoted key"},
        {18, "Replaced True with true"},
        {22, "Removed trailing comma"},
    };
    EXPECT_EQ(repairsOf("  {name: 'x', ok: True,}"), expected);
    EXPECT_EQ(repairsOf("{\n  // c\n  \"a\": None\n}"),
              (std::vector<AutoFixRepair>{{4, "Removed comment"}, {16, "Replaced None with null"}}));
}

TEST(AutoFixRepairs, TheLenientStageReportsItsOwnRepairs)
{
    EXPECT_EQ(repairsOf("\n[1 2"), (std::vector<AutoFixRepair>{{4, "Added missing comma"}, {5, "Closed ] at the end (the text looked cut off)"}}));
    EXPECT_EQ(
        repairsOf("{\"a\": 1, // note\n \"b\": [1,,2]"),
        (std::vector<AutoFixRepair>{{9, "Removed comment"}, {25, "Removed extra comma"}, {29, "Closed } at the end (the text looked cut off)"}}));
    EXPECT_EQ(repairsOf("{\"a\": \"x, \"b\": None}"),
              (std::vector<AutoFixRepair>{{8, "Closed string"}, {15, "Replaced None with null"}}));
    EXPECT_EQ(repairsOf("[(1, 2), new Date(0)]"),
              (std::vector<AutoFixRepair>{{1, "Replaced tuple with array"}, {9, "Removed constructor"}}));
    // A wrapper is reported where it starts; the repairs inside it at their own places.
    EXPECT_EQ(repairsOf("```json\n{a: 1 b: 2}\n```"),
              (std::vector<AutoFixRepair>{
                  {0, "Removed code fence"}, {9, "Quoted key"}, {14, "Added missing comma"}, {14, "Quoted key"}}));
}

TEST(AutoFixRepairs, ValidJsonNeedsNone)
{
    EXPECT_TRUE(repairsOf(" {\"a\": [1, 2]}\n").empty());
    EXPECT_FALSE(autoFixJsonExplained("hello"));
    EXPECT_FALSE(autoFixJsonExplained(" \n"));
}

} // namespace
} // namespace quorvel
