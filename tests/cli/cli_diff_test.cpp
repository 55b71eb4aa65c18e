/*
 * Checks diff and patch as a pair: what diff finds between two documents, and whether patch can
 * carry it out. The diff command exits with 0 for equal data, 1 for a difference and 2 when it
 * cannot do the comparison, so a script can tell a difference from a failure. Documents are
 * written to a ScratchDir, and some cases pass one on standard input instead. Output is compared
 * as exact text, which also fixes the order of the lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

// The same data in YAML and in JSON with the members in another order and numbers written
// otherwise: no difference.
TEST(CliDiff, SameDataAcrossFormatsExitsZero)
{
    ScratchDir dir;
    // The 1.0 here meets 1 in the YAML file: numbers are compared by value, not by spelling.
    const std::string json = dir.write("a.json", R"({"name": "svc", "ports": [80, 443], "limits": {"cpu": 1.0, "mem": 512}})");
    const std::string yaml = dir.write("b.yaml", "limits:\n  mem: 512\n  cpu: 1\nports: [80, 443]\nname: svc\n");
    const std::string toml = dir.write("c.toml", "name = \"svc\"\nports = [80, 443]\n[limits]\nmem = 512\ncpu = 1.0\n");
    for (const std::string &other : {yaml, toml}) {
        const CliResult result = runCli({"diff", json, other});
        EXPECT_EQ(result.status, 0) << other << result.err;
        EXPECT_EQ(result.out, "");
    }
    // Equal documents still give a valid patch, the empty array, rather than no output.
    EXPECT_EQ(runCli({"diff", "--patch", json, yaml}).out, "[]\n");
    // The "-" makes standard input the second document, and --from names the format that this
    // input has no file name to show.
    EXPECT_EQ(runCli({"diff", "--from", "yaml", yaml, "-"}, "{name: svc, ports: [80, 443], limits: {cpu: 1, mem: 512}}").status, 0);
}

TEST(CliDiff, OneLinePerDifferenceToldExactly)
{
    ScratchDir dir;
    // The two ids differ by 1 in the twentieth digit. As doubles they would be equal, since
    // neighbouring doubles of that size are 2048 apart, so the digits must be compared exactly.
    const std::string a = dir.write("a.json", R"({"id": 12345678901234567890, "s": "a\"b", "list": [1, 2, 3], "gone": null,
        "items": [{"id": 1, "v": 1}, {"id": 2, "v": 2}]})");
    const std::string b = dir.write("b.json", R"({"id": 12345678901234567891, "s": "a\"c", "list": [1, 2, 9, 3], "new": [true],
        "items": [{"id": 2, "v": 2}, {"id": 1, "v": 1.5}]})");
    const CliResult result = runCli({"diff", a, b});
    EXPECT_EQ(result.status, 1) << result.err;
    // Lines follow the member order of the first document, with new members last: "new" stands
    // before "items" in the second file but is listed after it. The 9 put into the list is one
    // addition, not a change of 3 to 9 plus an added 3. Items are matched by "id", and a moved
    // item's changes are told at its new index.
    EXPECT_EQ(result.out, "/id: 12345678901234567890 → 12345678901234567891\n"
                          "/s: \"a\\\"b\" → \"a\\\"c\"\n"
                          "/list/2: added 9\n"
                          "/gone: removed null\n"
                          "/items/1: moved from /items/0\n"
                          "/items/1/v: 1 → 1.5\n"
                          "/new: added [true]\n");
    EXPECT_EQ(result.err, "");
}

TEST(CliDiff, KeyNamesTheIdentifyingMember)
{
    ScratchDir dir;
    const std::string a = dir.write("a.json", R"([{"sku": "x", "n": 1}, {"sku": "y", "n": 2}])");
    const std::string b = dir.write("b.json", R"([{"sku": "y", "n": 2}, {"sku": "x", "n": 3}])");
    // With "sku" as the key, x is found at index 1 and its change from 1 to 3 is told there. No
    // line is given for y, whose index changed only because x moved past it.
    EXPECT_EQ(runCli({"diff", "--key", "sku", a, b}).out, "/1: moved from /0\n/1/n: 1 → 3\n");
}

// diff --patch, then patch, gives the second document back.
TEST(CliDiff, PatchThenApplyGivesTheSecondDocument)
{
    ScratchDir dir;
    std::string first = "{\"rows\": [", second = "{\"rows\": [";
    for (int i = 0; i < 10000; ++i) {
        const std::string row = "{\"n\": " + std::to_string(i) + ", \"tag\": \"t" + std::to_string(i % 7) + "\"}";
        first += (i ? ", " : "") + row;
        // Row 5000 gets a new row in front of it and row 7000 another tag. The insertion shifts
        // later rows by one, so that change is listed at /rows/7001; its old tag is "t0" because
        // 7000 % 7 is 0.
        second += (i ? ", " : "") + (i == 5000 ? "{\"n\": \"new\"}, " + row : i == 7000 ? "{\"n\": 7000, \"tag\": \"x\"}" : row);
    }
    first += "], \"v\": 1}";
    second += "], \"v\": 2, \"w\": {\"deep\": [1, 2]}}";
    const std::string a = dir.write("a.json", first);
    const std::string b = dir.write("b.json", second);
    const CliResult listed = runCli({"diff", a, b});
    EXPECT_EQ(listed.out, "/rows/5000: added {\"n\":\"new\"}\n/rows/7001/tag: \"t0\" → \"x\"\n/v: 1 → 2\n"
                          "/w: added {\"deep\":[1,2]}\n");
    const CliResult patch = runCli({"diff", "--patch", a, b});
    // Status 1 means here too that the documents differ; the patch was written all the same.
    EXPECT_EQ(patch.status, 1) << patch.err;
    const std::string patchFile = dir.write("p.json", patch.out);
    const CliResult applied = runCli({"patch", patchFile, a});
    EXPECT_EQ(applied.status, 0) << applied.err;
    // The second document is passed through format first, so layout does not count but values and
    // member order do.
    EXPECT_EQ(applied.out, runCli({"format", b}).out);
    // The document on standard input.
    EXPECT_EQ(runCli({"patch", patchFile}, first).out, applied.out);
}

TEST(CliDiff, UnreadableInputExitsTwo)
{
    ScratchDir dir;
    const std::string good = dir.write("a.json", "{}");
    const std::string bad = dir.write("b.json", "{\"a\": }");
    const CliResult syntax = runCli({"diff", good, bad});
    EXPECT_EQ(syntax.status, 2);
    // In {"a": } the closing brace, found where a value should be, is the seventh character.
    EXPECT_NE(syntax.err.find(bad + ":1:7:"), std::string::npos) << syntax.err;
    EXPECT_EQ(runCli({"diff", good, dir.path("missing.json")}).status, 2);
    EXPECT_EQ(runCli({"diff", good, dir.write("c.yaml", "a: [")}).status, 2);
    EXPECT_EQ(runCli({"diff", good}).status, 2);
    // An unknown format name ends with 2 although both files can be read.
    EXPECT_EQ(runCli({"diff", "--from", "csv", good, good}).status, 2);
}

TEST(CliPatch, AFailingOperationIsTold)
{
    ScratchDir dir;
    const std::string doc = dir.write("doc.json", R"({"a": [1, 2]})");
    // Operations are numbered from 0: in the first row the test succeeds as operation 0 and the
    // removal fails as operation 1.
    const struct {
        std::string patch;
        int status;
        std::string err;
    } cases[] = {
        {R"([{"op": "test", "path": "/a/0", "value": 1}, {"op": "remove", "path": "/a/5"}])", 1,
         "patch: operation 1 (remove at /a/5): index 5 is out of range: the array at \"/a\" has 2 elements\n"},
        {R"([{"op": "jump", "path": "/a"}])", 1,
         "patch: operation 0 (jump at /a): unknown op \"jump\" (add, remove, replace, move, copy or test)\n"},
        {R"({"op": "add"})", 1, "patch: a JSON Patch is an array of operations, not an object\n"},
    };
    for (const auto &[patch, status, err] : cases) {
        const CliResult result = runCli({"patch", dir.write("p.json", patch), doc});
        EXPECT_EQ(result.status, status) << patch;
        EXPECT_EQ(result.err, err) << patch;
        // Nothing is printed when an operation fails, not even the result of those that succeeded
        // before it.
        EXPECT_EQ(result.out, "");
    }
    // The "-" at the end of a JSON Pointer means the place after the last element, so add appends.
    // The value keeps its spelling 1.0.
    const CliResult applied =
        runCli({"patch", dir.write("p.json", R"([{"op": "add", "path": "/a/-", "value": {"b": 1.0}}])"), doc});
    EXPECT_EQ(applied.status, 0);
    EXPECT_EQ(applied.out, "{\n  \"a\": [\n    1,\n    2,\n    {\n      \"b\": 1.0\n    }\n  ]\n}\n");
    // A patch that is not JSON at all exits with 2, unlike the rows above, which are readable JSON
    // but not an applicable patch.
    EXPECT_EQ(runCli({"patch", dir.write("p.json", "[")}, "{}").status, 2);
}

} // namespace
} // namespace quorvel::testing
