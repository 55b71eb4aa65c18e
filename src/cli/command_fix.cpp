/*
 * Repairs almost-JSON text and prints the result, followed by a line break. The whole input is
 * read first, because the repairer works on the full text and the places of the repairs are looked
 * up in it afterwards. The list of repairs goes to standard error, so standard output carries
 * nothing but the document.
 */
#include <iostream>
#include <new>
#include <vector>

#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/auto_fix.h"
#include "core/json/json_validation.h"
#include "core/text/text_position.h"

namespace quorvel::cli {

namespace {

constexpr OptionSpec kOptions[] = {{"--explain", false, ""}, {"--output", true, "-o"}};

constexpr CommandSpec kFix = {
    "fix",
    "Usage: quorvel-cli fix [--explain] [--output FILE] [FILE]\n"
    "Repairs text that almost is JSON (comments, trailing commas, single quotes, unquoted keys\n"
    "and more) in FILE (standard input when absent or \"-\") and prints the JSON document.\n"
    "\n"
    "Options:\n"
    "      --explain       list each repair on standard error as \"LINE:COLUMN: what\"\n"
    "  -o, --output FILE   write to FILE instead of standard output; FILE is replaced\n"
    "                      only once the whole output is written\n"
    "  -h, --help          print this text\n",
    kOptions,
};

// One line per repair, "LINE:COLUMN: what", at its place in the input as given.
void printRepairs(std::string_view text, const std::vector<AutoFixRepair> &repairs)
{
    for (const AutoFixRepair &repair : repairs) {
        const TextPosition at = textPositionOfByte(text, repair.offset);
        std::cerr << at.line << ':' << at.column << ": " << repair.what << '\n';
    }
}

} // namespace

int runFix(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kFix, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    const auto input = readCommandInput(*parsed.arguments);
    if (!input)
        return 2;
    const bool explain = parsed.arguments->has("--explain");
    // The explain flag is passed on because the list of repairs is needed only when it will be
    // printed.
    auto result = autoFixJsonOrReason(input->text, explain);
    if (!result) {
        // A valid text always repairs (to itself): failing on one means memory ran out, which
        // main reports as such.
        if (validateJson(input->text).isValid)
            throw std::bad_alloc();
        std::cerr << input->name << ": could not repair";
        // The reason is optional; without one the line ends after "could not repair".
        if (!result.error().empty())
            std::cerr << ": " << result.error();
        std::cerr << '\n';
        return 1;
    }
    // Offsets are resolved against the text as it was read, not the repaired JSON, where earlier
    // repairs may have shifted everything.
    if (explain)
        printRepairs(input->text, result->repairs);
    // The line break is tried only if the document itself was written.
    return finishOutput(writeOutput(result->json) && writeOutput("\n"));
}

} // namespace quorvel::cli
