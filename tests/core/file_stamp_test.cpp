#include <gtest/gtest.h>

#include <string>

#include "core/entries/file_stamp.h"

namespace quorvel {
namespace {

// A write feeds its text in pieces of any size: the hash must not depend on where they break.
TEST(ContentHash, SameForAnySplitDifferentForOtherBytes)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "entry " + std::to_string(i) + ", ";
    ContentHash whole;
    whole.add(text);
    for (const std::size_t piece : {1u, 3u, 7u, 8u, 9u, 64u}) {
        ContentHash split;
        for (std::size_t at = 0; at < text.size(); at += piece)
            split.add(std::string_view(text).substr(at, piece));
        EXPECT_EQ(split.value(), whole.value()) << piece;
    }
    const auto hashOf = [](std::string_view bytes) {
        ContentHash hash;
        hash.add(bytes);
        return hash.value();
    };
    EXPECT_NE(hashOf(text), hashOf(text + " "));
    EXPECT_NE(hashOf("ab"), hashOf("ba"));
    EXPECT_NE(hashOf(""), hashOf(std::string(1, '\0'))); // the length counts
}

} // namespace
} // namespace quorvel
