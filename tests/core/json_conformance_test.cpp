/*
 * Feeds each file of the conformance suite to the JSON reader and compares the outcome with the
 * one its name prefix asks for. Accepted documents also go through the writer and back, and the
 * validator and tokenizer get every text, refused ones included.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/json/json_tokenizer.h"
#include "core/json/json_writer.h"
#include "core/json/json_validation.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, line ends included. A file that cannot be opened reads
// as an empty text.
std::string readBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every y_ file is accepted, every n_ file refused with a position, every i_ file answered
// either way; no file crashes the reader, the writer or the tokenizer.
TEST(JsonConformance, ParsingSuite)
{
    const fs::path folder = fs::path(QUORVEL_TESTDATA_DIR) / "JSONTestSuite" / "test_parsing";
    ASSERT_TRUE(fs::is_directory(folder)) << "the JSON conformance suite is missing at " << folder;
    std::size_t accepted = 0;
    std::size_t refused = 0;
    for (const auto &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string text = readBytes(entry.path());
        bool parsed = false;
        try {
            const JsonValue value = parseJson(text);
            parsed = true;
            // Two properties are checked: the pretty text parses back to an equal value, and
            // formatting it again changes nothing.
            const std::string pretty = prettyJson(value);
            EXPECT_EQ(parseJson(pretty), value) << name;
            EXPECT_EQ(prettyPrintJson(pretty), pretty) << name;
        } catch (const JsonSyntaxError &error) {
            EXPECT_TRUE(error.offset().has_value()) << name;
        }
        (void)validateJson(text);
        (void)tokenizePrettyJson(text);
        if (name.starts_with("y_")) {
            EXPECT_TRUE(parsed) << name << " should be accepted";
            ++accepted;
        } else if (name.starts_with("n_")) {
            EXPECT_FALSE(parsed) << name << " should be refused";
            ++refused;
        }
    }
    // Guards against an incomplete folder, for which the loop would pass with little or nothing
    // tested. Files starting with i_ count towards neither number.
    EXPECT_GT(accepted, 90u);
    EXPECT_GT(refused, 180u);
}

} // namespace
} // namespace quorvel
