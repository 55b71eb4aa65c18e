#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "core/format_error.h"
#include "core/formats/conversion_warning.h"
#include "core/formats/yaml_format.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace quorvel {
namespace {

std::string errorOf(std::string_view yaml)
{
    try {
        (void)yamlToJson(yaml);
    } catch (const FormatError &error) {
        return error.message();
    }
    return "(no error)";
}

TEST(YamlReader, ReadsDocumentsToPrettyJson)
{
    EXPECT_EQ(yamlToJson("a: 1"), "{\n  \"a\": 1\n}");
    EXPECT_EQ(yamlToJson("- 1"), "[\n  1\n]");
    EXPECT_EQ(yamlToJson("hello"), "\"hello\"");
    EXPECT_EQ(yamlToJson("# only a comment"), "null");
    EXPECT_EQ(yamlToJson(""), "null");
    EXPECT_EQ(yamlToJson("\n\n  a: 1\n  \n"), "{\n  \"a\": 1\n}");
}

TEST(YamlReader, KeepsTheIndentationAndTheEndOfTheText)
{
    // Uniformly indented text (a block copied out of a larger document) is one mapping.
    EXPECT_EQ(readYaml("\n  a: 1\n  b:\n    - 2\n"), parseJson(R"({"a": 1, "b": [2]})"));
    // Stray indentation of the first line alone is forgiven.
    EXPECT_EQ(readYaml("   name: x\nage: 3"), parseJson(R"({"name": "x", "age": 3})"));
    // Trailing line breaks are content of a block scalar that keeps them.
    EXPECT_EQ(readYaml("keep: |+\n  text\n\n"), parseJson(R"({"keep": "text\n\n"})"));
    EXPECT_EQ(readYaml("\xef\xbb\xbf a: 1 \n\t\n"), parseJson(R"({"a": 1})"));
}

TEST(YamlReader, ResolvesScalarsByTheCoreSchema)
{
    const struct {
        const char *yaml;
        const char *json;
    } cases[] = {
        {"[~, null, Null, NULL, '']", R"([null, null, null, null, ""])"},
        {"[true, True, TRUE, false, FALSE, yes, no, on, y]",
         R"([true, true, true, false, false, "yes", "no", "on", "y"])"},
        {"[123, +12, -0, 012, 0o17, 0x1F, 0xffffffffffffffff, 123456789012345678901234567890]",
         R"([123, 12, 0, 12, 15, 31, 18446744073709551615, 123456789012345678901234567890])"},
        {"[1.5, 1., .5, -1e3, 1E+2, 0.0]", "[1.5, 1.0, 0.5, -1000.0, 100.0, 0.0]"},
        {"[1_000, 0b101, 2001-12-14, 1.2.3, '1', \"2\", 0x, .e3]",
         R"(["1_000", "0b101", "2001-12-14", "1.2.3", "1", "2", "0x", ".e3"])"},
        {"[!!str 1, !!int '12', !!float 1, ! 12, !local 12, !!bool true, !!binary aGk=]",
         R"(["1", 12, 1.0, "12", "12", true, "aGk="])"},
        {"a: |\n  line\n  two\nb: >\n  folded\n  text\n", R"({"a": "line\ntwo\n", "b": "folded text\n"})"},
        {"a:\nb: ", R"({"a": null, "b": null})"},
    };
    for (const auto &[yaml, json] : cases)
        EXPECT_EQ(readYaml(yaml), parseJson(json)) << yaml;
    EXPECT_TRUE(std::isinf(readYaml(".inf").asDouble()));
    EXPECT_TRUE(std::isnan(readYaml(".NaN").asDouble()));
    EXPECT_TRUE(std::isinf(readYaml("1e999").asDouble()));
}

// Valid YAML that JSON cannot hold: told with the value's place, not as invalid YAML.
TEST(YamlReader, NonFiniteNumbersFailWithTheirPosition)
{
    const struct {
        const char *yaml;
        const char *message;
    } cases[] = {
        {"x: .inf", "Cannot write Infinity as JSON at line 1, column 4"},
        {"a: 1\nb:\n  - -.Inf", "Cannot write -Infinity as JSON at line 3, column 5"},
        {"\n\n[1, .nan]", "Cannot write NaN as JSON at line 3, column 5"},
        {"t: !!float .NaN", "Cannot write NaN as JSON at line 1, column 12"},
    };
    for (const auto &[yaml, message] : cases)
        EXPECT_EQ(errorOf(yaml), message) << yaml;
}

TEST(YamlReader, ReadsEveryDocumentOfAStreamWhenAsked)
{
    const struct {
        const char *yaml;
        std::size_t documents;
        const char *json; // every document as an array
    } cases[] = {
        {"", 0, "[]"},
        {"a: 1", 1, R"([{"a": 1}])"},
        {"---\na: 1\n---\nb: 2\n...\n---\n- x\n", 3, R"([{"a": 1}, {"b": 2}, ["x"]])"},
        {"kind: A\n---\n---\nkind: B", 3, R"([{"kind": "A"}, null, {"kind": "B"}])"},
        {"a: 1\n---\nb: [", 2, nullptr},
    };
    for (const auto &[yaml, documents, json] : cases) {
        EXPECT_EQ(countYamlDocuments(yaml), documents) << yaml;
        if (json)
            EXPECT_EQ(parseJson(yamlToJson(yaml, YamlDocuments::all)), parseJson(json)) << yaml;
        else
            EXPECT_THROW((void)yamlToJson(yaml, YamlDocuments::all), FormatError) << yaml;
    }
    EXPECT_EQ(errorOf("a: 1\n---\nb: 2"), "Invalid YAML: more than one document at line 2, column 1");
}

// Keys of different types that share a name become one member: the value written last wins, and
// the warning says where.
TEST(YamlReader, WarnsWhereAKeyReplacesAnotherOfTheSameName)
{
    ConversionWarnings warnings;
    EXPECT_EQ(parseJson(yamlToJson("\n1: one\nb: 2\n\"1\": uno\n", YamlDocuments::one, &warnings)),
              parseJson(R"({"1": "uno", "b": 2})"));
    const ConversionWarnings expected = {{13, "The key \"1\" replaces an earlier key of the same name"}};
    EXPECT_EQ(warnings, expected);
}

TEST(YamlReader, MappingKeysBecomeMemberNames)
{
    const struct {
        const char *yaml;
        const char *json;
    } cases[] = {
        {"1: a", R"({"1": "a"})"},
        {"1.50: a", R"({"1.5": "a"})"},
        {".inf: a", R"({"Infinity": "a"})"},
        {"~: a", R"({"null": "a"})"},
        {"true: a", R"({"true": "a"})"},
        {"[1, [b]]: a", R"({"[1, [b]]": "a"})"},
        {"{k: v}: a", R"({"{k: v}": "a"})"},
        // Keys of different types that share a name: one member, first position, last value.
        {"1: a\nz: 0\n'1': b", R"({"1": "b", "z": 0})"},
        {"null: a\n~x: 0\n'null': b", R"({"null": "b", "~x": 0})"},
        {"[1]: a\n['1']: b", R"({"[1]": "b"})"},
        // An alias keeps what its anchor held, even after the member was given a new value.
        {"1: &x foo\nb: *x\n'1': bar\nc: *x", R"({"1": "bar", "b": "foo", "c": "foo"})"},

    };
    for (const auto &[yaml, json] : cases)
        EXPECT_EQ(readYaml(yaml), parseJson(json)) << yaml;
}

TEST(YamlReader, LargeMappingsKeepTheSameRules)
{
    // Past a few dozen members the names are looked up through an index: same results.
    std::string yaml;
    std::string json = "{";
    for (int i = 0; i < 40; ++i) {
        yaml += "k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
        json += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    }
    yaml += "30: x\n'30': y\n";
    json += "\"30\": \"y\"}";
    EXPECT_EQ(readYaml(yaml), parseJson(json));
    EXPECT_EQ(errorOf(yaml + "k39: again"), "Invalid YAML: repeated key \"k39\" at line 43, column 1");
}

TEST(YamlReader, KeysOfOtherTypesShareANameOnlyOnce)
{
    // A name may be set by a text key and by one key of another type, each at most once; a
    // mapping's own key wins over a merged one. Alike with a few members and past the point
    // where names are looked up through an index.
    const struct {
        const char *yaml;
        const char *json; // the members after the leading ones, or null when refused
        const char *repeatedKey = nullptr;
        int line = 0;
    } cases[] = {
        {"1.0: a\n'1.0': b\n1: c\n", R"("1.0": "b", "1": "c")"},
        {"'30': y\n30: x\n30: z\n", nullptr, "30", 3},
        {"null: a\n~: b\n", nullptr, "null", 2},
        {"true: a\n'true': b\nTrue: c\n", nullptr, "true", 3},
        {"'[1]': b\n[1]: a\n", R"("[1]": "a")"},
        {"[1]: a\n'[1]': b\n", nullptr, "[1]", 2},
        {"<<: {k1: m, z: 1}\nz: 2\n", R"("k1": "m", "z": 2)"},
        {"<<: {k1: m, z: 1}\nz: 2\nz: 3\n", nullptr, "z", 3},
    };
    std::string leading;
    std::string leadingJson;
    for (int i = 0; i < 40; ++i) {
        leading += "m" + std::to_string(i) + ": 0\n";
        leadingJson += "\"m" + std::to_string(i) + "\": 0, ";
    }
    for (const bool large : {false, true}) {
        for (const auto &c : cases) {
            const std::string yaml = (large ? leading : "") + c.yaml;
            if (c.json) {
                EXPECT_EQ(readYaml(yaml), parseJson("{" + (large ? leadingJson : "") + c.json + "}")) << yaml;
            } else {
                const int line = c.line + (large ? 40 : 0);
                EXPECT_EQ(errorOf(yaml), "Invalid YAML: repeated key \"" + std::string(c.repeatedKey) + "\" at line " +
                                             std::to_string(line) + ", column 1");
            }
        }
    }
}

TEST(YamlReader, RefusesMalformedAndHostileInput)
{
    const struct {
        std::string yaml;
        const char *message;
    } cases[] = {
        {"a: 1\na: 2", "Invalid YAML: repeated key \"a\" at line 2, column 1"},
        {"'a': 1\n\"a\": 2", "Invalid YAML: repeated key \"a\" at line 2, column 1"},
        {"1: x\n0x1: y", "Invalid YAML: repeated key \"1\" at line 2, column 1"},
        {"[1]: x\n[1]: y", "Invalid YAML: repeated key \"[1]\" at line 2, column 1"},
        {"a: 1\n---\nb: 2", "Invalid YAML: more than one document at line 2, column 1"},
        {"a: *nowhere", "Invalid YAML: unknown alias \"*nowhere\" at line 1, column 4"},
        {"a: &x [1, *x]", "Invalid YAML: unknown alias \"*x\" at line 1, column 11"},
        {"a: \xff", "Invalid YAML: the text is not valid UTF-8 at line 1, column 4"},
        {"\n\nkey: \"\xc3\"", "Invalid YAML: the text is not valid UTF-8 at line 3, column 7"},
        {std::string(1001, '[') + std::string(1001, ']'),
         "Invalid YAML: nesting deeper than 1000 levels at line 1, column 1001"},
    };
    for (const auto &[yaml, message] : cases)
        EXPECT_EQ(errorOf(yaml), message) << yaml.substr(0, 40);
}

// An unclosed flow collection was told at the end of the text (on a line after the last, for a
// one-line text), and an unclosed quote was called "wrongly indented".
TEST(YamlReader, TellsWhereAnUnclosedCollectionOrQuoteOpened)
{
    const struct {
        const char *yaml;
        const char *message;
    } cases[] = {
        {"ports: [10, 11",
         "Invalid YAML: the flow sequence opened at line 1, column 8 is not closed at line 1, column 15"},
        {"a: [", "Invalid YAML: the flow sequence opened at line 1, column 4 is not closed at line 1, column 5"},
        {"\n\nx: [1, 2",
         "Invalid YAML: the flow sequence opened at line 3, column 4 is not closed at line 3, column 9"},
        {"a: {x: 1", "Invalid YAML: the flow mapping opened at line 1, column 4 is not closed at line 1, column 9"},
        {"services:\n  web:\n    ports: [10, 11\n    image: x\n",
         "Invalid YAML: the flow sequence opened at line 3, column 12 is not closed at line 5, column 1"},
        {"a: [1, {b: 2",
         "Invalid YAML: the flow mapping opened at line 1, column 8 is not closed at line 1, column 13"},
        // The parser meets a key of the block around it first.
        {"a:\n  b: [1, 2\nc: 3\n",
         "Invalid YAML: the flow sequence opened at line 2, column 6 is not closed at line 3, column 2"},
        {"a: [1, {b: 2\nc: 3",
         "Invalid YAML: the flow mapping opened at line 1, column 8 is not closed at line 2, column 2"},
        // A mis-indented key is told on its own line, not where the line above it starts its value.
        {"a: 1\n  b: 2\n", "Invalid YAML: mis-indented key: the line above runs on into it at line 2, column 3"},
        {"x:\n  - 1\n   y: 2\n", "Invalid YAML: mis-indented key: the line above runs on into it at line 3, column 4"},
        {"a: \"open\nb: 1\n",
         "Invalid YAML: double-quoted scalar not closed on its line: its closing quote is missing, or the lines "
         "after it are not indented enough at line 1, column 4"},
        {"k:\n  - a: 'it''s\n  - b: 1\n",
         "Invalid YAML: single-quoted scalar not closed on its line: its closing quote is missing, or the lines "
         "after it are not indented enough at line 2, column 8"},
    };
    for (const auto &[yaml, message] : cases)
        EXPECT_EQ(errorOf(yaml), message) << yaml;
}

// Compose files and CI workflows share settings through "<<: *defaults"; it stayed a member
// named "<<".
TEST(YamlReader, MergesMergeKeys)
{
    const struct {
        const char *yaml;
        const char *json;
    } cases[] = {
        {"x-defaults: &defaults\n  restart: always\n  image: app:1\n"
         "services:\n  web:\n    <<: *defaults\n    image: app:2\n    ports: [80]",
         R"({"x-defaults": {"restart": "always", "image": "app:1"},
             "services": {"web": {"restart": "always", "image": "app:2", "ports": [80]}}})"},
        // The mapping's own keys win wherever they stand; earlier mappings win over later ones.
        {"a: &a {x: 1, y: 1}\nb: &b {y: 2, z: 2}\nc:\n  z: 0\n  <<: [*a, *b]\n  x: 3",
         R"({"a": {"x": 1, "y": 1}, "b": {"y": 2, "z": 2}, "c": {"z": 0, "x": 3, "y": 1}})"},
        {"m:\n  <<: {k: v}\n  <<x: 1", R"({"m": {"k": "v", "<<x": 1}})"},
        // Quoted, it is an ordinary key.
        {"m: {'<<': 1}", R"({"m": {"<<": 1}})"},
        {"m: {\"<<\": {k: v}, <<: {k: w}}", R"({"m": {"<<": {"k": "v"}, "k": "w"}})"},
        // The merged values are copies: the anchored mapping keeps its own.
        {"base: &b {n: {deep: 1}}\nuse:\n  <<: *b\n  n: 2", R"({"base": {"n": {"deep": 1}}, "use": {"n": 2}})"},
    };
    for (const auto &[yaml, json] : cases)
        EXPECT_EQ(readYaml(yaml), parseJson(json)) << yaml;

    const struct {
        const char *yaml;
        const char *message;
    } faults[] = {
        {"m:\n  <<: 5",
         "Invalid YAML: a merge key \"<<\" takes a mapping or a sequence of mappings at line 2, column 7"},
        {"m:\n  <<: [{a: 1}, x]",
         "Invalid YAML: a merge key \"<<\" takes a mapping or a sequence of mappings at line 2, column 7"},
        {"m:\n  <<: {a: 1}\n  <<: {b: 1}", "Invalid YAML: repeated key \"<<\" at line 3, column 3"},
        {"m:\n  <<: {a: 1}\n  a: 2\n  a: 3", "Invalid YAML: repeated key \"a\" at line 4, column 3"},
    };
    for (const auto &[yaml, message] : faults)
        EXPECT_EQ(errorOf(yaml), message) << yaml;

    // Merging stays within the alias budget.
    std::string bomb = "a0: &a0 {k0: [x, x, x, x, x, x, x, x, x, x]}\n";
    for (int i = 1; i < 9; ++i) {
        bomb += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " {<<: *a" + std::to_string(i - 1);
        for (int j = 0; j < 10; ++j)
            bomb += ", k" + std::to_string(j + 1) + ": *a" + std::to_string(i - 1);
        bomb += "}\n";
    }
    EXPECT_TRUE(errorOf(bomb).starts_with("Invalid YAML: aliases expand to more than ")) << errorOf(bomb);
}

// Compose and CI files with anchors and merge keys read as python3's YAML reader reads them.
// Skips without python3-yaml.
TEST(YamlReader, MergeKeysReadAsPythonsYamlReadsThem)
{
    namespace fs = std::filesystem;
    const fs::path fixtures = fs::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/yaml";
    const fs::path folder = fs::temp_directory_path() / ("quorvel_yaml_merge_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string arguments;
    for (const char *name : {"compose.yaml", "pipeline.yaml"}) {
        std::ifstream in(fixtures / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const fs::path ours = folder / (std::string(name) + ".json");
        std::ofstream(ours) << yamlToJson(text.str());
        arguments += " " + (fixtures / name).string() + " " + ours.string();
    }
    const fs::path script = folder / "check.py";
    std::ofstream(script) << R"PY(
import json, sys
try:
    import yaml
except ImportError:
    print("no yaml module")
    sys.exit(0)
for source, ours in zip(sys.argv[1::2], sys.argv[2::2]):
    with open(source, encoding="utf-8") as f:
        expected = yaml.safe_load(f)
    with open(ours, encoding="utf-8") as f:
        got = json.load(f)
    if expected != got:
        print(f"{source}: python reads {expected!r}, we read {got!r}")
)PY";
    const fs::path report = folder / "report.txt";
    const std::string command = "python3 " + script.string() + arguments + " > " + report.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(report);
    const std::string failures((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(folder);
    if (WEXITSTATUS(status) == 127 || failures == "no yaml module\n")
        GTEST_SKIP() << "python3 with its yaml module is not available";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(failures, "");
}

// Shapes that once took many times their size in memory, or were refused as alias bombs
// without an alias in them.
TEST(YamlReader, LargeFlowShapesWithoutAliasesAreNotAliasBombs)
{
    std::string colons = "[";
    for (int i = 0; i < 700'000; ++i)
        colons += ":,";
    colons += ":]";
    std::string message;
    try {
        (void)yamlToJson(colons);
    } catch (const FormatError &error) {
        message = error.message();
    }
    EXPECT_EQ(message.find("aliases"), std::string::npos) << message;
    EXPECT_EQ(parseJson(yamlToJson("[!a,!a]")), parseJson(R"(["", ""])"));
    EXPECT_EQ(parseJson(yamlToJson("[!a , !b x, !c]")), parseJson(R"(["", "x", ""])"));
}

// Inside a flow collection a shorthand tag ends at a flow indicator; a verbatim tag may hold one.
TEST(YamlReader, FlowIndicatorsEndShorthandTags)
{
    const std::pair<const char *, const char *> cases[] = {
        {"[!a,b]", R"(["", "b"])"},
        {"[!a,!a]", R"(["", ""])"},
        {"[x, !a]", R"(["x", ""])"},
        {"{a: !b, c: d}", R"({"a": "", "c": "d"})"},
        {"[!!str,1]", R"(["", 1])"},
        {"[!<tag:x,y> v, w]", R"(["v", "w"])"},
    };
    for (const auto &[yaml, json] : cases)
        EXPECT_EQ(parseJson(yamlToJson(yaml)), parseJson(json)) << yaml;
}

TEST(YamlReader, AliasExpansionAndDepthStayWithinBudget)
{
    // Each level doubles the size: nine levels of ten would be a billion nodes.
    std::string bomb = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
    for (int i = 1; i < 9; ++i) {
        const std::string prev = "*a" + std::to_string(i - 1);
        bomb += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
        for (int j = 0; j < 10; ++j)
            bomb += (j ? ", " : "") + prev;
        bomb += "]\n";
    }
    EXPECT_TRUE(errorOf(bomb).starts_with("Invalid YAML: aliases expand to more than ")) << errorOf(bomb);

    // An alias of a deep value inside a deep value exceeds the depth limit.
    const std::string deep = "a: &d " + std::string(600, '[') + std::string(600, ']') +
                             "\nb: " + std::string(500, '[') + "*d" + std::string(500, ']');
    EXPECT_TRUE(errorOf(deep).starts_with("Invalid YAML: nesting deeper than 1000 levels")) << errorOf(deep);

    // Nesting up to the limit is fine, in block and flow style.
    EXPECT_NO_THROW((void)readYaml(std::string(1000, '[') + std::string(1000, ']')));
}

TEST(YamlReader, RefusesCharactersYamlDoesNotAllow)
{
    using namespace std::string_literals;
    const struct {
        std::string yaml;
        const char *message;
    } cases[] = {
        // A NUL after a block scalar indicator gave text holding bytes that were never written.
        {" |\0&H"s, "Invalid YAML: character U+0000 is not allowed at line 1, column 3"},
        {"a: 1\nb: \"x\0y\""s, "Invalid YAML: character U+0000 is not allowed at line 2, column 6"},
        {"a: \x01", "Invalid YAML: character U+0001 is not allowed at line 1, column 4"},
        {"a: \x7f", "Invalid YAML: character U+007F is not allowed at line 1, column 4"},
        {"a: \xc2\x80", "Invalid YAML: character U+0080 is not allowed at line 1, column 4"},
        {"a: \xc3\xa9\xef\xbf\xbe", "Invalid YAML: character U+FFFE is not allowed at line 1, column 5"},
    };
    for (const auto &[yaml, message] : cases)
        EXPECT_EQ(errorOf(yaml), message) << yaml;
    // What YAML allows stays allowed, escapes of forbidden characters included.
    EXPECT_EQ(yamlToJson("a:\tb\r\nc: \"\\0\\x7f\u00e9\xef\xbf\xbd\""),
              "{\n  \"a\": \"b\",\n  \"c\": \"\\u0000\x7f\u00e9\xef\xbf\xbd\"\n}");
}

TEST(YamlReader, EmptyInputIsNullWhereverItComesFrom)
{
    EXPECT_EQ(yamlToJson(std::string_view()), "null");
    EXPECT_EQ(yamlToJson(""), "null");
    EXPECT_TRUE(readYaml(std::string_view()).isNull());
}

// On one long line the library once read the whole text before the first event; long keys
// where YAML sets no length limit must still read.
TEST(YamlReader, LongLinesAndLongKeysRead)
{
    const std::string key(5000, 'k');
    EXPECT_EQ(yamlToJson("{\"" + key + "\": 1}"), "{\n  \"" + key + "\": 1\n}");
    EXPECT_EQ(yamlToJson("{" + key + ": [1]}"), "{\n  \"" + key + "\": [\n    1\n  ]\n}");
    std::string line = "[";
    for (int i = 0; i < 2000; ++i)
        line += "{\"id\": " + std::to_string(i) + ", \"tags\": [\"a\", \"b\"]}, ";
    line += "0]";
    EXPECT_EQ(readYaml(line).asArray().size(), 2001u);
    // YAML limits an implicit key in block context to 1024 characters.
    EXPECT_TRUE(errorOf(key + ": 1").starts_with("Invalid YAML: ")) << errorOf(key + ": 1");
    EXPECT_EQ(yamlToJson(std::string(1000, 'k') + ": 1"), "{\n  \"" + std::string(1000, 'k') + "\": 1\n}");
}

// A long run of commas is read on its own first, so that a misplaced one in a flow collection
// is told before the library queues the whole run; a run inside a quoted scalar is text.
TEST(YamlReader, LongCommaRunsAreTextInQuotesAndFaultsInFlow)
{
    const std::string run(70, ',');
    EXPECT_EQ(yamlToJson("\"" + run + "\""), "\"" + run + "\"");
    EXPECT_EQ(yamlToJson("'" + run + "'"), "\"" + run + "\"");
    EXPECT_EQ(yamlToJson("\"?" + run + "x\": 1"), "{\n  \"?" + run + "x\": 1\n}");
    EXPECT_EQ(errorOf("[a" + run + "]"), "Invalid YAML: flow sequence with invalid extra comma at line 1, column 4");
    EXPECT_EQ(errorOf("[\"" + run + "\", " + run + "]"),
              "Invalid YAML: flow sequence with invalid extra comma at line 1, column 76");
    // What a quoted run writes as YAML reads back.
    const JsonValue value = readYaml("\"" + run + "\": null");
    EXPECT_EQ(readYaml(writeYaml(value)), value);
}

// Inputs that crashed the program, leaked, or gave uninitialised bytes (found by fuzzing).
TEST(YamlReader, CrashReproducersGiveAMessageOrAValue)
{
    const std::filesystem::path folder = std::filesystem::path(QUORVEL_SOURCE_DIR) / "fuzz" / "regressions" / "yaml";
    int seen = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string message = errorOf(text.str());
        if (message != "(no error)") {
            EXPECT_TRUE(message.starts_with("Invalid YAML: ")) << entry.path() << ": " << message;
        }
        ++seen;
    }
    EXPECT_GT(seen, 130);
    EXPECT_EQ(errorOf("? :]:\t:"), "Invalid YAML: cannot use tab for indentation of block entry at line 1, column 6");
}

} // namespace
} // namespace quorvel
