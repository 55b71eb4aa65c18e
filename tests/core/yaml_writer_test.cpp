/*
 * Checks the text that writeYaml and jsonToYaml produce, in two complementary ways. Fixed examples
 * pin the exact layout, quoting and escapes, while random documents must survive a trip through a
 * reader unchanged. That reader is readYaml in one test and a Python script run as a child process
 * in another, so the output is also judged by an independent implementation. The nested helper
 * builds the deep chains used to see where block layout gives way to flow style.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/formats/yaml_format.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "format_random_documents.h"

namespace quorvel {
namespace {

TEST(YamlWriter, WritesTheBlockLayout)
{
    const std::string json = R"({"name": "Ann", "tags": ["a", "b"], "addr": {"city": "X", "zip": "1:2"},
        "list": [{"k": 1, "m": 2}, [1, 2]], "e": {}, "n": null, "t": "true", "p": "C:\\dir"})";
    // Non-empty containers start on the line after their key or dash, and empty ones are still
    // written out as {} or []. There is no newline after the last line. The JSON source holds
    // C:\dir with its backslash escaped, and the double-quoted YAML form has to escape it again.
    EXPECT_EQ(jsonToYaml(json), "name: Ann\n"
                                "tags:\n"
                                "    - a\n"
                                "    - b\n"
                                "addr:\n"
                                "    city: X\n"
                                "    zip: \"1:2\"\n"
                                "list:\n"
                                "    -\n"
                                "          k: 1\n"
                                "          m: 2\n"
                                "    -\n"
                                "          - 1\n"
                                "          - 2\n"
                                "e:\n"
                                "  {}\n"
                                "\"n\": null\n" // a YAML 1.1 boolean
                                "t: \"true\"\n"
                                "p: \"C:\\\\dir\"");
    EXPECT_EQ(jsonToYaml(R"([{"a": 1}, []])"), "-\n    a: 1\n-\n  []");
    EXPECT_EQ(jsonToYaml("  {}  "), "{}");
    EXPECT_EQ(jsonToYaml("[]"), "[]");
    EXPECT_EQ(jsonToYaml("1.0"), "1.0");
    // The number's kind must survive: 1e2 becomes 100.0, since a bare 100 would read back as an
    // integer. The last value has 23 digits, more than a 64-bit integer can hold, and must keep
    // them all.
    EXPECT_EQ(jsonToYaml("[1, 1.0, 1e2, 2.50, 12345678901234567890123]"),
              "- 1\n- 1.0\n- 100.0\n- 2.5\n- 12345678901234567890123");
}

TEST(YamlWriter, QuotesEveryTextThatWouldReadBackAsSomethingElse)
{
    const struct {
        const char *text;
        // The full expected YAML, including any quotes. In raw literals a backslash is an output
        // character: U+0085 goes in as the two bytes C2 85 and comes out as the four characters
        // \x85.
        const char *written;
    } cases[] = {
        {"x", "x"},
        {"True story", "True story"},
        {"hello world", "hello world"},
        {"a-b", "a-b"},
        {"1.2.3a", "1.2.3a"},
        {"é中😀", "é中😀"},
        {"", R"("")"},
        {"a: b", R"("a: b")"},
        {"a#b", R"("a#b")"},
        {"true", R"("true")"},
        // YAML 1.2 core schema look-alikes.
        {"True", R"("True")"},
        {"NULL", R"("NULL")"},
        {"~", R"("~")"},
        {"123", R"("123")"},
        {"-7", R"("-7")"},
        {"1.5", R"("1.5")"},
        {"1e3", R"("1e3")"},
        {"0x1F", R"("0x1F")"},
        {"0o17", R"("0o17")"},
        {".inf", R"(".inf")"},
        {"-.INF", R"("-.INF")"},
        {".NaN", R"(".NaN")"},
        // YAML 1.1 look-alikes.
        {"yes", R"("yes")"},
        {"No", R"("No")"},
        {"on", R"("on")"},
        {"OFF", R"("OFF")"},
        {"y", R"("y")"},
        {"n", R"("n")"},
        {"1_000", R"("1_000")"},
        {"0b101", R"("0b101")"},
        {"0777", R"("0777")"},
        {"2001-12-14", R"("2001-12-14")"},
        {"2001-1-4", R"("2001-1-4")"},
        {"=", R"("=")"},
        {"<<", R"("<<")"},
        // White space at the ends, leading indicators, document markers.
        {" lead", R"(" lead")"},
        {"trail ", R"("trail ")"},
        {"\xc2\xa0nbsp", "\"\xc2\xa0nbsp\""},
        {"- item", R"("- item")"},
        {"?", R"("?")"},
        {",a", R"(",a")"},
        {"[a]", R"("[a]")"},
        {"{a}", R"("{a}")"},
        {"&anchor", R"("&anchor")"},
        {"*alias", R"("*alias")"},
        {"!tag", R"("!tag")"},
        {"|", R"("|")"},
        {">", R"(">")"},
        {"'q'", R"("'q'")"},
        {"\"q\"", R"("\"q\"")"},
        {"%x", R"("%x")"},
        {"@x", R"("@x")"},
        {"`x", R"("`x")"},
        {"... x", R"("... x")"},
        // Escapes inside the quotes.
        {"a\nb", R"("a\nb")"},
        {"tab\there", R"("tab\there")"},
        {"cr\r", R"("cr\r")"},
        {"back\\slash:", R"("back\\slash:")"},
        {"bell\x07", R"("bell\x07")"},
        {"del\x7f", R"("del\x7F")"},
        {"nel\xc2\x85", R"("nel\x85")"},
        {"ls\xe2\x80\xa8", R"("ls\u2028")"},
        {"bom\xef\xbb\xbfin", R"("bom\uFEFFin")"},
    };
    for (const auto &[text, written] : cases) {
        JsonObject object;
        // The text is tried both as a mapping value and as the whole document, because quoting
        // must not depend on the position.
        object.set("k", JsonValue(text));
        EXPECT_EQ(writeYaml(object), std::string("k: ") + written) << text;
        EXPECT_EQ(writeYaml(JsonValue(text)), written) << text;
    }
}

TEST(YamlWriter, KeysFollowTheSameRule)
{
    EXPECT_EQ(jsonToYaml(R"({"a: b": 1, "yes": 2, "": 3, "plain key": 4})"),
              "\"a: b\": 1\n\"yes\": 2\n\"\": 3\nplain key: 4");
    // Keys too long for an implicit key use the explicit form.
    const std::string longKey(1500, 'k');
    // At 1500 characters the key exceeds the 1024 that YAML allows for an implicit key. It is used
    // at two levels, so the explicit form is also exercised inside an indented mapping.
    JsonObject object;
    object.set(longKey, JsonValue(1));
    object.set("nested", JsonObject());
    JsonObject outer;
    outer.set(longKey, JsonValue(object));
    const std::string yaml = writeYaml(outer);
    EXPECT_TRUE(yaml.starts_with("? " + longKey + "\n:\n")) << yaml.substr(0, 40);
    // The prefix check sees only the outer key; reading back covers the inner long key and the
    // empty mapping beside it.
    EXPECT_EQ(readYaml(yaml), JsonValue(outer));
}

// Builds the chain from the inside out, wrapping the value once per turn: nested(3) is {"k": {"k":
// {"k": "leaf"}}}, and a depth of 0 gives the bare text.
JsonValue nested(int depth)
{
    JsonValue value = JsonValue("leaf");
    for (int i = 0; i < depth; ++i) {
        JsonObject object;
        // This leaves value moved-from until the assignment below gives it the new outer object.
        object.set("k", std::move(value));
        value = JsonValue(std::move(object));
    }
    return value;
}

TEST(YamlWriter, DeepNestingTurnsToFlowStyleInsteadOfSwelling)
{
    const JsonValue deep = nested(1000);
    // Even at four columns a level, 1000 nested block mappings would need about two million spaces
    // of indentation, far above the limit checked here.
    const std::string yaml = writeYaml(deep);
    // Block indentation grows with the square of the depth; the flow tail keeps the text small.
    EXPECT_LT(yaml.size(), 100'000u);
    EXPECT_NE(yaml.find("{\"k\": {\"k\": "), std::string::npos);
    EXPECT_EQ(readYaml(yaml), deep);
    // Shallow documents keep the block layout.
    EXPECT_EQ(writeYaml(nested(3)), "k:\n    k:\n          k: leaf");
}

TEST(YamlWriter, ReadingBackGivesTheSameDocument)
{
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        // A fresh generator per seed lets a failing document be reproduced from the seed in the
        // message alone.
        testing::RandomDocuments documents(seed, {.maxDepth = 5, .bigIntegers = true});
        const JsonValue document = documents.value();
        const std::string yaml = writeYaml(document);
        JsonValue back;
        ASSERT_NO_THROW(back = readYaml(yaml)) << "seed " << seed << "\n" << yaml;
        ASSERT_EQ(back, document) << "seed " << seed << "\n" << yaml;
    }
}

// Every text comes back as that text from python3's YAML 1.1 reader. Skips without python3-yaml.
TEST(YamlWriter, Yaml11ReaderReadsEveryTextAsThatText)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("quorvel_yaml11_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    constexpr int kDocuments = 300;
    for (int i = 0; i < kDocuments; ++i) {
        // Floats are switched off, so this test says nothing about how a YAML 1.1 reader takes
        // them.
        testing::RandomDocuments documents(static_cast<std::uint32_t>(1000 + i), {.maxDepth = 4, .floats = false});
        const JsonValue document = documents.value();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the script opens it.
        std::ofstream(folder / (std::to_string(i) + ".yaml")) << writeYaml(document);
        std::ofstream(folder / (std::to_string(i) + ".json")) << prettyJson(document);
    }
    const fs::path script = folder / "check.py";
    // The script prints only mismatches, so empty output means success. It compares types before
    // values because Python treats True and 1 as equal, and it compares key lists to catch changes
    // of order.
    std::ofstream(script) << R"PY(
import json, sys
try:
    import yaml
except ImportError:
    print("no yaml module")
    sys.exit(0)
def same(a, b):
    if type(a) is not type(b):
        return False
    if isinstance(a, dict):
        return list(a.keys()) == list(b.keys()) and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    with open(f"{folder}/{i}.json", encoding="utf-8") as f:
        expected = json.load(f)
    with open(f"{folder}/{i}.yaml", encoding="utf-8") as f:
        text = f.read()
    try:
        got = yaml.load(text, Loader=getattr(yaml, "CSafeLoader", yaml.SafeLoader))
    except Exception as e:
        got = e
    if not same(got, expected):
        print(f"document {i}: {text!r} read as {got!r}")
)PY";
    const fs::path report = folder / "report.txt";
    // Error output joins the report, so a Python traceback shows up in the failure text.
    const std::string command = "python3 " + script.string() + " " + folder.string() + " " +
                                std::to_string(kDocuments) + " > " + report.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(report);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string failures((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Runs after the report is read but before the checks, so neither a skip nor a failure leaves
    // the folder behind.
    fs::remove_all(folder);
    // system returns a wait status, from which the exit code must be extracted; 127 is the shell's
    // code for a command it cannot find.
    if (WEXITSTATUS(status) == 127 || failures == "no yaml module\n")
        GTEST_SKIP() << "python3 with its yaml module is not available";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(failures, "");
}

} // namespace
} // namespace quorvel
