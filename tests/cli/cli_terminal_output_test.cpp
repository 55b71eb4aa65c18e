#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

// A document's text reaches a terminal with its control characters escaped, whatever the
// command and however the output is cut into pieces; a pipe gets the exact text.
TEST(CliTerminalOutput, DocumentTextIsEscapedOnATerminalOnly)
{
    ScratchDir dir;
    // U+009B is CSI in its C1 form, DEL a control character too; é and the emoji must pass
    // whole even where a piece of output ends inside them.
    std::string many = "[";
    for (int i = 0; i < 200'000; ++i)
        many += i == 0 ? "\"\xc3\xa9\xf0\x9f\x98\x80\"" : ",\"\xc3\xa9\xf0\x9f\x98\x80\"";
    many += ",\"\xc2\x9b\x32J\x7f\"]";
    const std::string json = dir.write("doc.json", many);

    for (const char *command : {"format", "query"}) {
        const std::vector<std::string> args = std::string(command) == "format"
                                                  ? std::vector<std::string>{"format", "--compact", json}
                                                  : std::vector<std::string>{"query", "$[-1]", json};
        const std::string onTerminal = runOnTerminal(args);
        EXPECT_NE(onTerminal.find("\\u009b2J\\u007f"), std::string::npos) << command;
        EXPECT_EQ(onTerminal.find("\xc2\x9b"), std::string::npos) << command;
        EXPECT_EQ(onTerminal.find("\\x"), std::string::npos) << command << ": a character was cut";
        const CliResult piped = runCli(args);
        EXPECT_NE(piped.out.find("\xc2\x9b\x32J\x7f"), std::string::npos) << command;
    }
}

} // namespace
} // namespace quorvel::testing
