#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/json/json_parser.h"
#include "core/json/valid_json_walk.h"
#include "json_event_recorder.h"

namespace quorvel {
namespace {

// The walk over checked text must give the events the checking parser gives, decoding strings
// or not.
template <bool Decodes>
void expectTheParsersEvents(std::string_view text)
{
    JsonEventRecorder<Decodes> parsed;
    detail::parseJsonText(text, parsed);
    JsonEventRecorder<Decodes> walked;
    detail::walkValidJson(text, walked);
    EXPECT_EQ(walked.events(), parsed.events()) << text;
}

// Tokens at the very end of the text, where fewer bytes are left than the walk looks at in one
// step; white space of every kind; every form of number literal; escapes, also at the end.
TEST(ValidJsonWalk, GivesTheParsersEvents)
{
    for (const std::string_view text : {
             "0",
             "-0",
             " 12345678901234567890123 ",
             "-1.5e+300",
             "1E-7\r\n",
             "0.0000012",
             "1.2345678901234567e+30",
             "true",
             " null\t",
             "\"\"",
             "\"short\"",
             "\"a text of more than thirty-two bytes, to the end\"",
             "\"\\\"\"",
             "\"caf\\u00e9 \\ud83d\\ude00 \\/ \\\\ \\b\\f\\n\\r\\t\"",
             "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"",
             "[]",
             "{}",
             "[[[]],{}]",
             "{\"k\":[1,-2.50,3e3,{\"\\u006b\":\"v\"}],\"x\":false}",
             "{ \"key\" : \"value\" , \"n\" :\n  12.25 }",
             "[\n  1,\n  \"two\",\n  {\n    \"three\": null\n  }\n]",
             "[\"0123456789abcdef\\n0123456789abcdef\",\"0123456789abcde\\\"\",\"a\\\\\"]",
             "{\"a long key, longer than sixteen bytes\":\"and a long value, longer than sixteen bytes\"}",
         }) {
        expectTheParsersEvents<true>(text);
        expectTheParsersEvents<false>(text);
    }
}

TEST(ValidJsonWalk, DeepNestingToTheReadersLimit)
{
    const std::string deep = std::string(kMaxNestingDepth, '[') + std::string(kMaxNestingDepth, ']');
    expectTheParsersEvents<true>(deep);
}

} // namespace
} // namespace quorvel
