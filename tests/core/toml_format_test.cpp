/*
 * Checks the conversion between JSON and TOML in both directions. The writer tests pin the layout,
 * the quoting, the warnings for nulls and the refusals, then read random documents back to show
 * that their values survive. The reader tests cover member order, the mapping of TOML values to
 * JSON ones and the wording and position of errors. Most expectations are exact strings, so a
 * change of layout or wording shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/format_error.h"
#include "core/formats/format_converter.h"
#include "core/formats/toml_format.h"
#include "core/json/json_reader.h"
#include "format_random_documents.h"

namespace quorvel {
namespace {

std::string tomlOf(std::string_view json)
{
    return fromJson(json, Format::toml);
}

// Runs the call and returns the message of the FormatError it throws, or a fixed text when it
// succeeds. Exceptions of other types pass through and fail the test.
std::string errorOf(auto &&call)
{
    try {
        (void)call();
    } catch (const FormatError &error) {
        return error.message();
    }
    return "(no error)";
}

// In TOML a key line belongs to the last header above it. The root's own lines therefore have to
// come before the first section, or they would be read as members of that section.
TEST(TomlWriter, WritesLinesThenSectionsThenArraysOfSections)
{
    // The input mixes the kinds on purpose: ports comes after owner in the JSON but before it in
    // the TOML, and servers moves behind nested. Within each group the JSON order stays. An empty
    // array is written as a line, because it has no element that could get a section.
    EXPECT_EQ(tomlOf(R"({"title": "T", "n": null, "owner": {"name": "Tom"}, "ports": [80, 81],
                        "empty": [], "mixed": [1, {"a": 2}],
                        "servers": [{"ip": "x"}, {"ip": "y", "tags": ["z"]}],
                        "nested": {"deep": {"k": true}}})"),
              "title = \"T\"\n"
              "# n = null\n"
              "ports = [80, 81]\n"
              "empty = []\n"
              "mixed = [1, {a = 2}]\n"
              "\n[owner]\nname = \"Tom\"\n"
              "\n[nested]\n"
              "\n[nested.deep]\nk = true\n"
              "\n[[servers]]\nip = \"x\"\n"
              "\n[[servers]]\nip = \"y\"\ntags = [\"z\"]\n");
    // An empty object still gets its header, or it would vanish on reading back. 1.0 keeps its
    // fraction so that it stays a float. A null inside an array becomes the text "null", which
    // keeps the positions of the other elements.
    const struct {
        const char *json;
        const char *toml;
    } cases[] = {
        {"{}", ""},
        {R"({"a": {}})", "\n[a]\n"},
        {R"({"f": 1.0, "i": 1, "e": 1e300})", "f = 1.0\ni = 1\ne = 1e+300\n"},
        {R"({"a": [null, [1, {"b": null}]]})", "a = [\"null\", [1, {b = \"null\"}]]\n"},
        {R"({"s": "back\\slash\nline"})", "s = \"back\\\\slash\\nline\"\n"},
        {R"({"s": "\b\t\f\r\"\u0001\u001f\u007f é"})", "s = \"\\b\\t\\f\\r\\\"\\u0001\\u001F\\u007F é\"\n"},
        // Keys that are not bare keys are quoted, in lines, inline tables and section paths.
        {R"({"a.b": 1, "": 2, "sp ace": 3, "é": 4, "ok_-1": 5})",
         "\"a.b\" = 1\n\"\" = 2\n\"sp ace\" = 3\n\"é\" = 4\nok_-1 = 5\n"},
        {R"({"x": [1, {"k\"q": 2}], "n": {"a b": {"c.d": null}}})",
         "x = [1, {\"k\\\"q\" = 2}]\n\n[n]\n\n[n.\"a b\"]\n# \"c.d\" = null\n"},
        {R"({"t": [{"a": {"b": 1}}]})", "\n[[t]]\n\n[t.a]\nb = 1\n"},
    };
    for (const auto &[json, toml] : cases)
        EXPECT_EQ(tomlOf(json), toml) << json;
}

// Arrays that mix tables with other values (CloudFormation's "argv": [{"ref": "Region"}, "aws"])
// are written inline; an array of tables alone stays [[sections]].
TEST(TomlWriter, WritesArraysThatMixTablesInline)
{
    // One element that is not a table is enough to put the whole array inline, along with
    // everything nested in it. In the second case b sits inside such an array and is inline as
    // well, while t holds only tables and gets its section.
    const struct {
        const char *json;
        const char *toml;
    } cases[] = {
        {R"({"argv": [{"ref": "Region"}, "aws"]})", "argv = [{ref = \"Region\"}, \"aws\"]\n"},
        {R"({"a": [1, {"b": [{"c": 2}, 3]}], "t": [{"x": 1}]})", "a = [1, {b = [{c = 2}, 3]}]\n\n[[t]]\nx = 1\n"},
        {R"({"s": {"m": ["x", {}]}})", "\n[s]\nm = [\"x\", {}]\n"},
    };
    for (const auto &[json, toml] : cases) {
        EXPECT_EQ(tomlOf(json), toml) << json;
        // Plain equality works here because each document already lists its members in the order
        // the writer uses.
        EXPECT_EQ(readToml(tomlOf(json)), parseJson(json)) << json;
    }
}

TEST(TomlWriter, WarnsAtTheNullsItCannotHold)
{
    const std::string json = "{\n  \"a\": null,\n  \"t\": {\"b\": [1, null]}\n}";
    ConversionWarnings warnings;
    EXPECT_EQ(fromJson(json, Format::toml, {.warnings = &warnings}), "# a = null\n\n[t]\nb = [1, \"null\"]\n");
    // Each warning carries an offset into the JSON text. For a member it is the start of the key,
    // 4 for "a"; for an array element it is the null itself, 32.
    const ConversionWarnings expected = {
        {4, "TOML has no null: the member \"a\" is written as a comment"},
        {32, "TOML has no null: written as the text \"null\""},
    };
    EXPECT_EQ(warnings, expected);
}

// A TOML document is a table, so an array or a scalar has no place at the root. An integer past 64
// bits is refused rather than rounded.
TEST(TomlWriter, RefusesWhatTomlCannotHold)
{
    EXPECT_EQ(errorOf([] { return tomlOf("[1, 2]"); }), "Root must be an object for TOML format");
    EXPECT_EQ(errorOf([] { return tomlOf("5"); }), "Root must be an object for TOML format");
    EXPECT_EQ(errorOf([] { return tomlOf(R"({"big": 123456789012345678901234567890})"); }),
              "TOML cannot hold the integer 123456789012345678901234567890: it does not fit 64 bits");
}

// Order-blind comparison: the writer groups members (lines, sections, arrays of sections).
bool sameMembers(const JsonValue &a, const JsonValue &b)
{
    if (a.isObject() && b.isObject()) {
        // With equal sizes it is enough to look up the members of one side in the other; without
        // this check extra members in b would go unnoticed.
        if (a.asObject().size() != b.asObject().size())
            return false;
        for (const JsonMember &member : a.asObject()) {
            const JsonValue *other = b.asObject().find(member.key);
            if (!other || !sameMembers(member.value, *other))
                return false;
        }
        return true;
    }
    if (a.isArray() && b.isArray()) {
        const JsonArray &x = a.asArray();
        const JsonArray &y = b.asArray();
        // Elements are compared in order, since the writer may regroup members but not array
        // elements. The sizes are compared first because this form of std::equal reads as many
        // elements from y as x has.
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), sameMembers);
    }
    return a == b;
}

TEST(TomlWriter, ReadingBackGivesTheSameMembersAndValues)
{
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        // Nulls are turned off because they come back as a comment or as the text "null", not as
        // null. The seed in the messages is enough to build a failing document again.
        testing::RandomDocuments documents(seed, {.maxDepth = 5, .nulls = false});
        const JsonValue document = documents.object();
        std::string toml;
        ASSERT_NO_THROW(toml = writeToml(document)) << "seed " << seed;
        JsonValue back;
        ASSERT_NO_THROW(back = readToml(toml)) << "seed " << seed << "\n" << toml;
        EXPECT_TRUE(sameMembers(back, document)) << "seed " << seed << "\n" << toml;
    }
}

// A table stands where it is first mentioned: b.a joins the b that b.z opened, ahead of a. The
// header [t.sub] belongs to the latest [[t]] element, so only the second one gets sub.
TEST(TomlReader, KeepsTheDocumentOrder)
{
    EXPECT_EQ(tomlToJson("z = 1\na = 2\n[m]\ny = 3\nb = 4\n[c]\nx = {q = 1, p = 2}\n"),
              "{\n  \"z\": 1,\n  \"a\": 2,\n  \"m\": {\n    \"y\": 3,\n    \"b\": 4\n  },\n"
              "  \"c\": {\n    \"x\": {\n      \"q\": 1,\n      \"p\": 2\n    }\n  }\n}");
    EXPECT_EQ(readToml("b.z = 1\na = 2\nb.a = 3\n[[t]]\nk = 1\n[[t]]\nk = 2\n[t.sub]\nx = 0"),
              parseJson(R"({"b": {"z": 1, "a": 3}, "a": 2, "t": [{"k": 1}, {"k": 2, "sub": {"x": 0}}]})"));
}

TEST(TomlReader, MapsValuesToJson)
{
    // Integers lose their base and underscores, so 0xff reads as 255, while 1e3 stays a float
    // although its value is whole. Dates and times become strings with their own separator, letter
    // case and fraction digits, without the comment that follows them.
    const struct {
        const char *toml;
        const char *json;
    } cases[] = {
        {"# only comments\n\n", "{}"},
        {"a = \"x # y\" # note", R"({"a": "x # y"})"},
        {"n = 1_000\nh = 0xff\no = 0o17\nb = 0b101\nneg = -7", R"({"n": 1000, "h": 255, "o": 15, "b": 5, "neg": -7})"},
        {"f = 1e3\ng = 1.0\nh = -0.5", R"({"f": 1000.0, "g": 1.0, "h": -0.5})"},
        {"t = true\nf = false", R"({"t": true, "f": false})"},
        {"s = 'C:\\temp'\nd = \"C:\\\\temp\"", R"({"s": "C:\\temp", "d": "C:\\temp"})"},
        {"m = \"\"\"\nline1\nline2\"\"\"", R"({"m": "line1\nline2"})"},
        {"a = [\n  1,\n  2,\n]", R"({"a": [1, 2]})"},
        {"p = {x = [1, 2]}", R"({"p": {"x": [1, 2]}})"},
        {"\"quoted.key\" = 1\n\"\" = 2", R"({"quoted.key": 1, "": 2})"},
        // Dates and times exactly as written.
        {"d = 1979-05-27\nt = 07:32:00\nl = 1979-05-27T07:32:00\nz = 1979-05-27 07:32:00z\n"
         "o = 1979-05-27T00:32:00.999-07:00\nu = 1979-05-27t00:32:00.500+00:00 # utc\n"
         "n = 1979-05-27T00:32:00.1234567891234Z\nf = 07:32:00.100",
         R"({"d": "1979-05-27", "t": "07:32:00", "l": "1979-05-27T07:32:00", "z": "1979-05-27 07:32:00z",
             "o": "1979-05-27T00:32:00.999-07:00", "u": "1979-05-27t00:32:00.500+00:00",
             "n": "1979-05-27T00:32:00.1234567891234Z", "f": "07:32:00.100"})"},
        {"\"clé\" = 1\n\"é\" = { a = 1979-05-27, b = [07:32:00,1979-05-27 07:32:00] }",
         R"({"clé": 1, "é": {"a": "1979-05-27", "b": ["07:32:00", "1979-05-27 07:32:00"]}})"},
    };
    for (const auto &[toml, json] : cases)
        EXPECT_EQ(readToml(toml), parseJson(json)) << toml;
    // JSON text has no spelling for infinity or NaN, so these are checked on the value itself. NaN
    // would not even equal itself.
    EXPECT_TRUE(std::isinf(readToml("i = inf").asObject().find("i")->asDouble()));
    EXPECT_TRUE(std::isnan(readToml("i = nan").asObject().find("i")->asDouble()));
    // JSON cannot hold them: the JSON writer refuses.
    const std::string inf = errorOf([] { return tomlToJson("i = -inf"); });
    // The error must not be one of the TOML reader's, because reading -inf succeeds and only
    // writing it as JSON fails.
    EXPECT_FALSE(inf.starts_with("Invalid TOML")) << inf;
    EXPECT_NE(inf, "(no error)");
}

// The exact wording is left open here; only the prefix and the presence of a position are fixed.
TEST(TomlReader, ReportsSyntaxErrorsWithTheirPosition)
{
    for (const char *toml :
         {"a = [1,", "w = hello", "a = 1\na = 2", "[t]\n[t]", "= 5", "x = 1979-13-01", "\n\n  k = \"open"}) {
        const std::string error = errorOf([toml] { return readToml(toml); });
        EXPECT_TRUE(error.starts_with("Invalid TOML: ")) << toml << ": " << error;
        EXPECT_NE(error.find(" at line "), std::string::npos) << error;
    }
    EXPECT_NE(errorOf([] { return readToml("\n\n  k = \"open"); }).find("at line 3, column"), std::string::npos);
    // Nesting is bounded by the parser.
    const std::string deep = "a = " + std::string(2000, '[') + std::string(2000, ']');
    EXPECT_TRUE(errorOf([&] { return readToml(deep); }).starts_with("Invalid TOML: "));
}

// A forgotten quote or bracket was told in the library's words ("could not determine value
// type"), at the line where the library gave up.
TEST(TomlReader, TellsWhichQuoteOrBracketIsLeftOpen)
{
    const struct {
        const char *toml;
        const char *message;
    } cases[] = {
        {"k = \"open\nb = 1", "Invalid TOML: Unterminated string at line 1, column 5"},
        {"\n\n  k = \"open", "Invalid TOML: Unterminated string at line 3, column 7"},
        {"a = 'x'\nk = 'it\n", "Invalid TOML: Unterminated string at line 2, column 5"},
        {"m = \"\"\"\nmany\nlines", "Invalid TOML: Unterminated string at line 1, column 5"},
        {"\"k\\\"x = 1", "Invalid TOML: Unterminated string at line 1, column 1"},
        {"a = [1,", "Invalid TOML: Missing ] of the array opened at line 1, column 5 at line 1, column 8"},
        {"ports = [ # web\n  10,\n  \"]\",\nname = \"x\"",
         "Invalid TOML: Missing ] of the array opened at line 1, column 9 at line 4, column 1"},
        {"p = [[1, 2], [3\n]\nq = 1",
         "Invalid TOML: Missing ] of the array opened at line 1, column 5 at line 3, column 1"},
        {"a = {x = 1\nb = 2",
         "Invalid TOML: Missing } of the inline table opened at line 1, column 5 at line 1, column 11"},
        {"[t\nk = 1", "Invalid TOML: Missing ] of the table header opened at line 1, column 1 at line 1, column 3"},
    };
    for (const auto &[toml, message] : cases)
        EXPECT_EQ(errorOf([toml] { return readToml(toml); }), message) << toml;
    // Other faults inside a string or an array keep the library's words.
    for (const char *toml : {"k = \"a\\qb\"", "a = [1, hello]", "a = [1 2]"}) {
        const std::string error = errorOf([toml] { return readToml(toml); });
        EXPECT_TRUE(error.starts_with("Invalid TOML: Error while parsing")) << toml << ": " << error;
    }
}

} // namespace
} // namespace quorvel
