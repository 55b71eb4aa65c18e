#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/highlight/line_highlighter.h"

namespace quorvel {
namespace {

using K = TokenKind;

std::string kindName(TokenKind kind)
{
    static const char *const names[] = {"bracket", "punct",   "key", "string", "number",    "bool",
                                        "null",    "comment", "tag", "attr",   "attrValue", "text",
                                        "ref"};
    return names[std::size_t(kind)];
}

// The runs of an ASCII text coloured line by line, each line starting in the state the line
// before ended in, as "kind text" (a line feed ends a line). Each line given as its bytes must
// come out the same as given in UTF-16.
std::vector<std::string> runsOf(Format format, const std::string &text)
{
    std::vector<std::string> result;
    LineState state = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::u16string line(text.begin() + std::ptrdiff_t(start), text.begin() + std::ptrdiff_t(end));
        std::vector<TokenSpan> byteSpans;
        const LineState byteState =
            highlightLine(format, std::string_view(text).substr(start, end - start), state, &byteSpans);
        std::vector<TokenSpan> spans;
        state = highlightLine(format, line, state, &spans);
        EXPECT_EQ(byteState, state) << "as bytes, after: " << text.substr(start, end - start);
        EXPECT_EQ(byteSpans, spans) << "as bytes: " << text.substr(start, end - start);
        std::uint32_t previousEnd = 0;
        for (const TokenSpan &span : spans) {
            EXPECT_GE(span.start, previousEnd) << "runs overlap or go back in " << text;
            EXPECT_LE(span.start + span.length, line.size());
            previousEnd = span.start + span.length;
            result.push_back(kindName(span.kind) + " " + text.substr(start + span.start, span.length));
        }
        start = end + 1;
    }
    return result;
}

struct Case {
    std::string text;
    std::vector<std::string> runs;
};

void expectRuns(Format format, const std::vector<Case> &cases)
{
    for (const auto &[text, runs] : cases)
        EXPECT_EQ(runsOf(format, text), runs) << "in:\n" << text;
}

TEST(LineHighlighter, Json)
{
    expectRuns(
        Format::json,
        {
            {R"({"a": [1, -2.5e3, true, null, "s"]})",
             {"bracket {", "key \"a\"", "punct :", "bracket [", "number 1", "punct ,", "number -2.5e3", "punct ,",
              "bool true", "punct ,", "null null", "punct ,", "string \"s\"", "bracket ]", "bracket }"}},
            // A key is known by the colon after it, also on a line of its own; an escaped
            // quote does not end a string; an unclosed string ends with its line.
            {"  \"k\\\"\" :\n  \"open\n1", {"key \"k\\\"\"", "punct :", "string \"open", "number 1"}},
        });
}

TEST(LineHighlighter, Yaml)
{
    expectRuns(Format::yaml,
               {
                   {"name: Ada # who\nage: 36\nok: true\nnone: ~\nratio: .5\nword: inf\nurl: http://a:80/x",
                    {"key name",   "punct :",   "string Ada", "comment # who",       "key age",  "punct :",
                     "number 36",  "key ok",    "punct :",    "bool true",           "key none", "punct :",
                     "null ~",     "key ratio", "punct :",    "number .5",           "key word", "punct :",
                     "string inf", "key url",   "punct :",    "string http://a:80/x"}},
                   {"---\n- a\n- \"b c\": 'd'\n- &x {k: [1, *x]}",
                    {"punct ---", "punct -", "string a", "punct -", "key \"b c\"", "punct :", "string 'd'", "punct -",
                     "punct &x", "bracket {", "key k", "punct :", "bracket [", "number 1", "punct ,", "punct *x",
                     "bracket ]", "bracket }"}},
                   // A block scalar takes the lines indented past its key, blank ones included,
                   // whatever they look like; the next key at the key's indentation ends it.
                   {"a:\n  b: |-\n    x: 1\n\n    # not a comment\n  c: 2",
                    {"key a", "punct :", "key b", "punct :", "punct |-", "string x: 1", "string # not a comment",
                     "key c", "punct :", "number 2"}},
                   {"- >\n  folded\n- k: |\n   t\n  j: 1",
                    {"punct -", "punct >", "string folded", "punct -", "key k", "punct :", "punct |", "string t",
                     "key j", "punct :", "number 1"}},
                   // Quoted strings and flow collections may go on over several lines.
                   {"s: \"one\n  two\" # c\nf: [a,\n  b]\nafter: x",
                    {"key s", "punct :", "string \"one", "string two\"", "comment # c", "key f", "punct :", "bracket [",
                     "string a", "punct ,", "string b", "bracket ]", "key after", "punct :", "string x"}},
               });
}

TEST(LineHighlighter, Xml)
{
    expectRuns(Format::xml,
               {
                   {"<?xml version=\"1.0\"?>\n<root a='1' b=\"x\">text &amp; more</root>",
                    {"bracket <?", "tag xml", "attr version", "punct =", "attrValue \"1.0\"", "bracket ?>", "bracket <",
                     "tag root", "attr a", "punct =", "attrValue '1'", "attr b", "punct =", "attrValue \"x\"",
                     "bracket >", "text text ", "ref &amp;", "text  more", "bracket </", "tag root", "bracket >"}},
                   // Character references too; a stray "&" or one with no ";" is text.
                   {"<a>&#233;&#x1F600;x & y &b</a>",
                    {"bracket <", "tag a", "bracket >", "ref &#233;", "ref &#x1F600;", "text x & y &b", "bracket </",
                     "tag a", "bracket >"}},
                   // Comments, CDATA, a tag's attributes and a quoted value may each span lines.
                   {"<!-- a\n<b> -->\n<x><![CDATA[1 <\n2]]></x>",
                    {"comment <!-- a", "comment <b> -->", "bracket <", "tag x", "bracket >", "bracket <![CDATA[",
                     "text 1 <", "text 2", "bracket ]]>", "bracket </", "tag x", "bracket >"}},
                   {"<e\n  k=\"v\n w\"\n/>\n<!DOCTYPE e>",
                    {"bracket <", "tag e", "attr k", "punct =", "attrValue \"v", "attrValue  w\"", "bracket />",
                     "comment <!DOCTYPE e>"}},
                   {"<!---->x", {"comment <!---->", "text x"}},
               });
}

TEST(LineHighlighter, Toml)
{
    expectRuns(Format::toml,
               {
                   {"# top\n[server.\"a b\"]\nport = 8_080 # c\non = true\nwhen = 1979-05-27T07:32:00Z\n"
                    "x.y = 'lit'",
                    {"comment # top", "bracket [",   "key server", "punct .",
                     "key \"a b\"",   "bracket ]",   "key port",   "punct =",
                     "number 8_080",  "comment # c", "key on",     "punct =",
                     "bool true",     "key when",    "punct =",    "number 1979-05-27T07:32:00Z",
                     "key x",         "punct .",     "key y",      "punct =",
                     "string 'lit'"}},
                   {"[[items]]\np = { k = -inf, s = \"v\" }",
                    {"bracket [[", "key items", "bracket ]]", "key p", "punct =", "bracket {", "key k",
                     "punct =", "number -inf", "punct ,", "key s", "punct =", "string \"v\"", "bracket }"}},
                   // A multi-line string keeps "key = " lines as text; a multi-line array keeps its
                   // lines as values until it closes.
                   {"s = \"\"\"one\nk = 2\n\"\"\"\"\na = [\n  1,\n  \"x\",\n]\nb = 0x1F",
                    {"key s", "punct =", "string \"\"\"one", "string k = 2", "string \"\"\"\"", "key a",
                     "punct =", "bracket [", "number 1", "punct ,", "string \"x\"", "punct ,", "bracket ]", "key b",
                     "punct =", "number 0x1F"}},
                   {"l = '''\n\\'''\nn = 1",
                    {"key l", "punct =", "string '''", "string \\'''", "key n", "punct =", "number 1"}},
               });
}

TEST(LineHighlighter, Properties)
{
    expectRuns(
        Format::properties,
        {
            {"# c\n! c2\na.b = hello\nport:8080\nflag true\nempty=\n  spaced\\ key = v ",
             {"comment # c", "comment ! c2", "key a.b", "punct =", "string hello", "key port", "punct :", "number 8080",
              "key flag", "bool true", "key empty", "punct =", "key spaced\\ key", "punct =", "string v"}},
            // A value goes on after a line ending in an odd number of backslashes; a "#" on
            // the continued line is text.
            {"k = one \\\n  # two\nn = 1\\\\\nm = 2",
             {"key k", "punct =", "string one \\", "string # two", "key n", "punct =", "string 1\\\\", "key m",
              "punct =", "number 2"}},
        });
}

TEST(LineHighlighter, StatesFitAnIntAndOnlyOpenConstructsCarry)
{
    // Plain lines hand on state 0, so a view can start colouring at any such line.
    for (const Format format : kAllFormats)
        EXPECT_EQ(highlightLine(format, u"a = 1", 0, nullptr), 0u);
    const LineState deep = highlightLine(Format::toml, std::u16string(80, u'{'), 0, nullptr);
    EXPECT_LT(deep, 0x80000000u);
    EXPECT_NE(highlightLine(Format::yaml, u"k: |", 0, nullptr), 0u);
    EXPECT_NE(highlightLine(Format::xml, u"<!-- open", 0, nullptr), 0u);
}

// Read as UTF-8, a line must leave the state it leaves read as UTF-16, and a line said to leave
// nothing open must leave state 0: lines made of what opens and closes constructs in the five
// formats and of characters beyond ASCII, in the states such lines lead to. A YAML block scalar
// keeps the UTF-16 column of its key, also after characters beyond ASCII.
TEST(LineHighlighter, AUtf8LineLeavesTheStateOfItsUtf16Form)
{
    struct Piece {
        std::string utf8;
        std::u16string utf16;
    };
    std::vector<Piece> pieces = {{"é", u"é"}, {"😀", u"😀"}, {"\"\"\"", u"\"\"\""}, {"'''", u"'''"},
                                 {"<!--", u"<!--"}, {"-->", u"-->"}, {"<![CDATA[", u"<![CDATA["}, {"]]>", u"]]>"}};
    for (const char c : std::string_view("a1 :-#|>\"'[]{}</!?=,&;\\\t"))
        pieces.push_back({std::string(1, c), std::u16string(1, char16_t(c))});
    std::mt19937 random(11);
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const std::vector<Piece> blockScalars = {{"&é k: |", u"&é k: |"}, {"- !😀 k: >-", u"- !😀 k: >-"}};
    for (const auto &[utf8, utf16] : blockScalars)
        EXPECT_EQ(highlightLine(Format::yaml, utf8, 0, nullptr), highlightLine(Format::yaml, utf16, 0, nullptr))
            << utf8;
    for (const Format format : kAllFormats) {
        LineState state = 0;
        int passedOver = 0;
        for (int i = 0; i < 20000; ++i) {
            std::string utf8(pick(3), ' ');
            std::u16string utf16(utf8.begin(), utf8.end());
            for (std::size_t length = pick(8); length > 0; --length) {
                const Piece &piece = pieces[pick(pieces.size())];
                utf8 += piece.utf8;
                utf16 += piece.utf16;
            }
            std::vector<TokenSpan> spans;
            const LineState after = highlightLine(format, utf16, state, &spans);
            const LineState afterUtf8 = highlightLine(format, utf8, state, nullptr);
            if (afterUtf8 != after) {
                ADD_FAILURE() << "\"" << utf8 << "\" in state " << state << " leaves " << afterUtf8 << ", not " << after;
                break;
            }
            if (leavesNothingOpen(format, utf8, state)) {
                ++passedOver;
                if (after != 0) {
                    ADD_FAILURE() << "\"" << utf8 << "\" in state " << state << " leaves " << after;
                    break;
                }
            }
            state = pick(8) == 0 ? 0 : after;
        }
        EXPECT_GT(passedOver, 1000) << "in " << fileExtension(format);
    }
}

} // namespace
} // namespace quorvel
