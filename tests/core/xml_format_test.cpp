/*
 * Checks the conversion between JSON and XML in both directions. The writer tests pin the indented
 * layout, the making of element names and the treatment of characters XML cannot carry, and feed
 * random documents to the reader to show that the output parses. The reader tests cover how
 * elements, attributes, text and prefixes become JSON, then the messages for broken markup and for
 * entities that cannot be resolved. Positions in messages count lines and columns from 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/format_error.h"
#include "core/formats/conversion_warning.h"
#include "core/formats/xml_format.h"
#include "core/json/json_reader.h"
#include "core/text/text_decoding.h"
#include "format_random_documents.h"

namespace quorvel {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Puts the declaration before the expected body, so the cases list only what differs.
std::string xmlOf(std::string_view body)
{
    return std::string(kDeclaration) + std::string(body);
}

// Returns the message of the refusal, or a fixed text when the document was read, so that one
// comparison covers both outcomes.
std::string errorOf(std::string_view xml)
{
    try {
        (void)xmlToJson(xml);
    } catch (const FormatError &error) {
        return error.message();
    }
    return "(no error)";
}

TEST(XmlWriter, WritesThePrettyForm)
{
    // The document element is named root and array elements are named item. Runs of white space in
    // text shrink to one space and are trimmed at both ends, which is why the note loses its
    // padding.
    EXPECT_EQ(jsonToXml(R"({"name": "Ann", "tags": ["a", "b"], "empty": {}, "n": null, "a b": 1,
                           "note": "  two   words "})"),
              xmlOf("<root>\n"
                    "  <name>Ann</name>\n"
                    "  <tags>\n"
                    "    <item>a</item>\n"
                    "    <item>b</item>\n"
                    "  </tags>\n"
                    "  <empty/>\n"
                    "  <n>null</n>\n"
                    "  <a_b>1</a_b>\n"
                    "  <note>two words</note>\n"
                    "</root>"));
    // An empty key falls back to item. Other characters that do not fit a tag become underscores:
    // é gives one, and the emoji, two units in UTF-16, gives two. An empty container closes itself
    // as <root/>, while an empty string keeps a pair of tags.
    const struct {
        const char *json;
        const char *xml;
    } cases[] = {
        {"{}", "<root/>"},
        {" [] ", "<root/>"},
        {"42", "<root>42</root>"},
        {"null", "<root>null</root>"},
        {"[1.0, 1, true]", "<root>\n  <item>1.0</item>\n  <item>1</item>\n  <item>true</item>\n</root>"},
        {"[[1]]", "<root>\n  <item>\n    <item>1</item>\n  </item>\n</root>"},
        {R"({"": 1, "a:b": 2, "é": 3, "😀": 4})",
         "<root>\n  <item>1</item>\n  <a_b>2</a_b>\n  <_>3</_>\n  <__>4</__>\n</root>"},
        // Tags that would not be XML names get a leading "_".
        {R"({"1st": 1, "-x": 2, ".y": 3})", "<root>\n  <_1st>1</_1st>\n  <_-x>2</_-x>\n  <_.y>3</_.y>\n</root>"},
        {R"({"s": "   ", "e": "", "l": "a\nb"})", "<root>\n  <s></s>\n  <e></e>\n  <l>a b</l>\n</root>"},
    };
    for (const auto &[json, xml] : cases)
        EXPECT_EQ(jsonToXml(json), xmlOf(xml)) << json;
}

TEST(XmlWriter, EscapesTextAndReplacesWhatXmlCannotCarry)
{
    // A > is escaped only after ]], where XML forbids it bare. Control characters that XML 1.0
    // excludes, and U+FFFF, turn into U+FFFD, but vertical tab and form feed count as white space
    // and become a space. U+0085 is trimmed at the ends and kept inside. The expected literals are
    // split because a hex escape would otherwise swallow a following letter such as b.
    const struct {
        const char *json;
        const char *text;
    } cases[] = {
        {R"("a & b < c > d")", "a &amp; b &lt; c > d"},
        {R"("x]]>y")", "x]]&gt;y"},
        {R"("\"quotes\" and 'apostrophes'")", "\"quotes\" and 'apostrophes'"},
        {R"("\u007f\u0084\u0086\u009f")", "&#x7F;&#x84;&#x86;&#x9F;"},
        {"\"\\u0085x\\u0085\"", "x"},
        {"\"a\\u0085b\"", "a\xc2\x85"
                          "b"},
        {R"("a\u0001b\u0008c\u001fd\u0000e")", "a\xef\xbf\xbd"
                                               "b\xef\xbf\xbd"
                                               "c\xef\xbf\xbd"
                                               "d\xef\xbf\xbd"
                                               "e"},
        {R"("\uffffend")", "\xef\xbf\xbd"
                           "end"},
        {R"("tab\tvt\u000bff\u000cnbsp\u00a0end")", "tab vt ff nbsp end"},
    };
    for (const auto &[json, text] : cases)
        EXPECT_EQ(jsonToXml(json), xmlOf(std::string("<root>") + text + "</root>")) << json;
}

// Only parsing is checked, not equality: numbers come back as strings, white space is collapsed
// and keys may have been renamed, so the document read back can differ from the one written.
TEST(XmlWriter, OutputAlwaysParses)
{
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        testing::RandomDocuments documents(seed, {.maxDepth = 5});
        const std::string xml = writeXml(documents.value());
        EXPECT_NO_THROW((void)readXml(xml)) << "seed " << seed << "\n" << xml;
    }
}

TEST(XmlReader, MapsElementsAttributesAndText)
{
    // The name of the document element is dropped. An element with only text becomes a string;
    // with attributes or children it becomes an object whose text goes under #text. White space
    // alone is kept in a bare element but dropped beside attributes. Values stay strings, so 1 and
    // true are not converted. Prefixes go as long as the short name is free; a second prefix with
    // the same name keeps its own, as in b:k. An encoding named in the declaration has no effect,
    // since the reader is given UTF-8.
    const struct {
        const char *xml;
        const char *json;
    } cases[] = {
        {R"(<catalog id="7">
  <book lang="en">Dune</book>
  <book>Emma</book>
  <note/>
</catalog>)",
         R"({"@id": "7", "book": [{"@lang": "en", "#text": "Dune"}, "Emma"], "note": ""})"},
        {"<greeting>hi</greeting>", R"("hi")"},
        {"<r></r>", R"("")"},
        {"<r>  </r>", R"("  ")"},
        {"<r a='1'>  </r>", R"({"@a": "1"})"},
        {"<r a='1'> x </r>", R"({"@a": "1", "#text": " x "})"},
        {"<r>text<c>1</c>more</r>", R"({"c": "1", "#text": "textmore"})"},
        {"<Set name='war'>\n  <Property name='home'/>/demo.war\n</Set>",
         R"({"@name": "war", "Property": {"@name": "home"}, "#text": "/demo.war"})"},
        {"<r a='1'>text<c>1</c></r>", R"({"@a": "1", "c": "1", "#text": "text"})"},
        {"<r><x>1</x><y>2</y><x>3</x><x>4</x></r>", R"({"x": ["1", "3", "4"], "y": "2"})"},
        {"<r xmlns:a='u' xmlns:b='v'><a:k a:id='1' b:id='2'/><b:k/></r>",
         R"({"@a": "u", "@b": "v", "k": {"@id": "1", "@b:id": "2"}, "b:k": ""})"},
        {"<r><a:x>1</a:x><b:x>2</b:x><a:x>3</a:x><b:x>4</b:x></r>", R"({"x": ["1", "3"], "b:x": ["2", "4"]})"},
        {"<r>a<!-- c -->b<![CDATA[<c>]]>&amp;&#x41;<?pi x?></r>", R"("ab<c>&A")"},
        {"<r><n>1</n><b>true</b><z>null</z></r>", R"({"n": "1", "b": "true", "z": "null"})"},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><r>é</r>", R"("é")"},
        {"<!DOCTYPE r [<!ENTITY e 'ent'>]><r>&e;</r>", R"("ent")"},
    };
    for (const auto &[xml, json] : cases)
        EXPECT_EQ(readXml(xml), parseJson(json)) << xml;
}

// Shift_JIS as browsers and python read it: 0x5C and 0x7E are the backslash and the tilde.
TEST(XmlReader, ShiftJisKeepsTheBackslashAndTheTilde)
{
    // The text is decoded to UTF-8 before it is read, while its declaration still names Shift_JIS.
    // The bytes 82 A0 are one character in that encoding and come out as the three bytes E3 81 82.
    const auto text =
        decodeDocument("<?xml version='1.0' encoding='Shift_JIS'?><r>C:\\dir ~x \x82\xA0</r>", true, std::nullopt);
    ASSERT_TRUE(text);
    EXPECT_EQ(readXml(*text), JsonValue("C:\\dir ~x \xE3\x81\x82"));
}

TEST(XmlReader, WarnsWhereTwoNamesAreReadAsOne)
{
    // Without its prefix a:id is called id, and the plain id that follows has no prefix to tell it
    // apart, so both land in one array. The warning points at offset 23, the start of the second
    // element.
    ConversionWarnings warnings;
    const std::string xml = "<r>\n  <a:id>1</a:id>\n  <id>2</id>\n</r>";
    EXPECT_EQ(readXml(xml), parseJson(R"({"id": ["1", "2"]})"));
    (void)xmlToJson(xml, &warnings);
    const ConversionWarnings expected = {{23, "\"id\" and \"a:id\" share the name \"id\": they are read as one"}};
    EXPECT_EQ(warnings, expected);
}

// Repeats e5 after 40 different names, far from its first occurrence, so grouping has to work
// across a long list of members. The array is expected at the place of the first e5.
TEST(XmlReader, GroupsRepeatedNamesInLargeElements)
{
    std::string xml = "<r a='1' a:a='2'>";
    std::string json = R"({"@a": "1", "@a:a": "2", )";
    for (int i = 0; i < 40; ++i) {
        xml += "<e" + std::to_string(i) + ">" + std::to_string(i) + "</e" + std::to_string(i) + ">";
        json += "\"e" + std::to_string(i) +
                "\": " + (i == 5 ? R"(["5", "again", "third"])" : "\"" + std::to_string(i) + "\"") + ", ";
    }
    xml += "<e5>again</e5><e5>third</e5></r>";
    // Removes the comma and space left after the last member.
    json.resize(json.size() - 2);
    json += "}";
    EXPECT_EQ(readXml(xml), parseJson(json));
}

TEST(XmlReader, RefusesWhatIsNotWellFormed)
{
    // When the text ends too early, the column is one past its last character: the comment is 23
    // characters long and the fault is at 24. For a wrong closing tag, the message names the
    // element left open and the tag found instead.
    const struct {
        std::string xml;
        const char *message;
    } cases[] = {
        {"<!-- only a comment -->", "Invalid XML: no element found at line 1, column 24"},
        {"", "Invalid XML: no element found at line 1, column 1"},
        {"<a><b></a>", "Invalid XML: Element <b> opened at line 1 is not closed (found </a> at line 1, column 7)"},
        {"\n\n  <a>", "Invalid XML: Element <a> opened at line 3 is not closed (found the end of the text at line 3, "
                      "column 6)"},
        {"<a>\xff</a>", "Invalid XML: not well-formed (invalid token) at line 1, column 4"},
        {"<a>&#1;</a>", "Invalid XML: reference to invalid character number at line 1, column 4"},
        {"<a/><b/>", "Invalid XML: junk after document element at line 1, column 5"},
        {[] {
             // Opens 1001 elements. The last one starts at offset 3000, so the fault is reported
             // at column 3001.
             std::string deep;
             for (int i = 0; i < 1001; ++i)
                 deep += "<a>";
             return deep;
         }(),
         "Invalid XML: nesting deeper than 1000 levels at line 1, column 3001"},
    };
    for (const auto &[xml, message] : cases)
        EXPECT_EQ(errorOf(xml), message) << xml.substr(0, 40);

    // Entity expansion is bounded by the parser.
    std::string laughs = "<!DOCTYPE r [<!ENTITY a0 'lol'>";
    // Each entity holds ten references to the one before it, so &a9; would expand to 10^9 copies
    // of lol, about 3 billion characters, from a document of under a kilobyte.
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY a" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            laughs += "&a" + std::to_string(i - 1) + ";";
        laughs += "'>";
    }
    laughs += "]><r>&a9;</r>";
    EXPECT_TRUE(errorOf(laughs).starts_with("Invalid XML: ")) << errorOf(laughs);
}

// An element left open was reported at its parent's closing tag, far below, without names.
TEST(XmlReader, NamesTheElementLeftOpen)
{
    const struct {
        std::string xml;
        const char *message;
    } cases[] = {
        {"<project>\n  <properties>\n    <java.version>17\n    <encoding>UTF-8</encoding>\n  </properties>\n"
         "</project>",
         "Invalid XML: Element <java.version> opened at line 3 is not closed (found </properties> at line 5, "
         "column 3)"},
        {"\n  <m:a xmlns:m='u'>\n<m:b x='1'>\n</m:a>",
         "Invalid XML: Element <m:b> opened at line 3 is not closed (found </m:a> at line 4, column 1)"},
        {"<a><b></b>", "Invalid XML: Element <a> opened at line 1 is not closed (found the end of the text at line 1, "
                       "column 11)"},
        {"<a>\n<!-- never closed\n<b/>\n</a>\n", "Invalid XML: unclosed token at line 2, column 1"},
        {"<a>\n<!-- never closed\n<b/>\n<!-- c -->\n</a>",
         "Invalid XML: \"--\" inside the comment opened at line 2, column 1 (is its \"-->\" missing?) at line 4, "
         "column 3"},
        {"<a><!-- x -- y --></a>",
         "Invalid XML: \"--\" inside the comment opened at line 1, column 4 (is its \"-->\" missing?) at line 1, "
         "column 11"},
    };
    for (const auto &[xml, message] : cases)
        EXPECT_EQ(errorOf(xml), message) << xml;
}

// With an external DTD named, the parser used to drop references to the entities it had not
// seen declared ("1&nbsp;000" became "1000"). The DTD is never read, so they are refused.
TEST(XmlReader, RefusesEntitiesItCannotResolve)
{
    // Names an external DTD that does declare nbsp, euro and copy, but which is not read here, so
    // these names stay unknown.
    const std::string xhtml = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n";
    // The column is that of the & itself, also inside an attribute value, where 14 is counted from
    // the start of the line and not of the value. The built-in &lt; and &amp; and numeric
    // references need no declaration and must not be reported, so in the fourth case the first
    // fault is &copy; at column 24. An entity declared with SYSTEM is known but lives outside the
    // document, and has a message of its own.
    const struct {
        std::string xml;
        const char *message;
    } cases[] = {
        {xhtml + "<p>1&nbsp;000&euro;</p>", "Invalid XML: Undefined entity &nbsp; at line 2, column 5"},
        {xhtml + "<p>\n  <a title='x&nbsp;y'/></p>", "Invalid XML: Undefined entity &nbsp; at line 3, column 14"},
        {xhtml + "<a title='x&nbsp;y'/>", "Invalid XML: Undefined entity &nbsp; at line 2, column 12"},
        {xhtml + "<p a='&lt;&#160;&amp;'>&copy;</p>", "Invalid XML: Undefined entity &copy; at line 2, column 24"},
        {"<!DOCTYPE r SYSTEM \"r.dtd\" [<!ENTITY x SYSTEM \"/etc/hostname\">]>\n<r>&x;</r>",
         "Invalid XML: External entity &x; is not read at line 2, column 4"},
        // Without a document type the parser refuses them itself.
        {"<r>\n a&nbsp;</r>", "Invalid XML: Undefined entity &nbsp; at line 2, column 3"},
        {"<r a='&amp;&#1234;&lt;x&nbsp;'/>", "Invalid XML: Undefined entity &nbsp; at line 1, column 24"},
    };
    for (const auto &[xml, message] : cases)
        EXPECT_EQ(errorOf(xml), message) << xml;
    // Declared entities, in the internal subset beside an external DTD, are read as before.
    EXPECT_EQ(readXml("<!DOCTYPE r SYSTEM \"r.dtd\" [<!ENTITY nbsp \"&#160;\">]><r a='1&nbsp;2'>3&nbsp;4</r>"),
              parseJson(R"({"@a": "1\u00a02", "#text": "3\u00a04"})"));
}

} // namespace
} // namespace quorvel
