/*
 * Holds findBytes to the results of std::string_view::find, including npos and the empty needle,
 * so no offsets are worked out by hand. A table covers chosen edges and a seeded random run covers
 * the combinations between them.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/entries/byte_search.h"

namespace quorvel {
namespace {

TEST(FindBytes, AgreesWithFindOnEdgeCases)
{
    const std::string longText = std::string(40, 'a') + "needle" + std::string(40, 'b') + "end";
    // The runs of 15, 16, 17 and 31 letters put matches at or across offsets 16 and 32: "xyz"
    // after 16 letters starts at 15. The literals with \xFF are split because the escape would
    // otherwise take in the "ab" as hex digits.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"", "a"},
        {"a", ""},
        {"a", "a"},
        {"ab", "abc"},
        {"abc", "c"},
        {"abc", "bc"},
        {"abc", "abc"},
        {"aaab", "aab"},
        {"xyz", "q"},
        {longText, "needle"},
        {longText, "end"},
        {longText, "bend"},
        {longText, "abend"},
        {longText, "aaneedle"},
        {std::string(15, 'x') + "yz", "yz"},
        {std::string(16, 'x') + "yz", "xyz"},
        {std::string(17, 'x') + "y", "xy"},
        {std::string(31, 'x') + "\xFF"
                                "ab",
         "\xFF"
         "ab"},
    };
    for (const auto &[haystack, needle] : cases)
        EXPECT_EQ(findBytes(haystack, needle), std::string_view(haystack).find(needle)) << haystack << " / " << needle;
}

TEST(FindBytes, AgreesWithFindOnRandomTexts)
{
    // The fixed seed repeats the same texts in each run.
    std::mt19937 random(7);
    auto text = [&](std::size_t maxLength) {
        std::string out(random() % (maxLength + 1), ' ');
        // With only four different bytes, short needles often match or nearly match.
        for (char &c : out)
            c = "abc\xFF"[random() % 4];
        return out;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string haystack = text(80);
        const std::string needle = text(6);
        ASSERT_EQ(findBytes(haystack, needle), std::string_view(haystack).find(needle)) << haystack << " / " << needle;
    }
}

} // namespace
} // namespace quorvel
