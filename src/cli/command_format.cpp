/*
 * Prints JSON in the shape its options ask for, choosing how much of the input to hold in memory.
 * writeOptions turns the arguments into one JsonWriteOptions, which every route then shares. JSON
 * Lines are formatted line by line, sorted output reads the whole document first, and everything
 * else is written while it is read unless the input comes back whole. On each route a flag records
 * failed writes and is passed on to finishOutput at the end.
 */
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/json_lines.h"
#include "cli/output.h"
#include "cli/stream_input.h"
#include "core/json/json_stream.h"
#include "core/json/json_pretty_stream.h"
#include "core/json/json_write_options.h"

namespace quorvel::cli {

namespace {

constexpr OptionSpec kOptions[] = {
    {"--output", true, "-o"}, {"--indent", true, ""}, {"--tab", false, ""},  {"--compact", false, ""},
    {"--sort-keys", false, ""}, {"--ascii", false, ""}, {"--lines", false, ""},
};

constexpr CommandSpec kFormat = {
    "format",
    "Usage: quorvel-cli format [--indent N | --tab | --compact] [--sort-keys] [--ascii] [--lines]\n"
    "                          [--output FILE] [FILE]\n"
    "Prints the JSON document in FILE (standard input when absent or \"-\") as pretty JSON.\n"
    "\n"
    "Options:\n"
    "      --indent N      indent each level by N spaces, 1 to 8 (default 2)\n"
    "      --tab           indent each level by a tab\n"
    "      --compact       write no white space at all\n"
    "      --sort-keys     write the members of every object sorted by name\n"
    "      --ascii         escape every character beyond ASCII as \\uxxxx\n"
    "      --lines         read JSON Lines: format each line as a document of its own and\n"
    "                      report every faulty line as FILE:LINE:COLUMN: MESSAGE\n"
    "  -o, --output FILE   write to FILE instead of standard output; FILE is replaced\n"
    "                      only once the whole output is written\n"
    "  -h, --help          print this text\n",
    kOptions,
};

// The output shape the arguments ask for; none after a usage error.
std::optional<JsonWriteOptions> writeOptions(const ParsedArguments &args)
{
    JsonWriteOptions options;
    // Counts which of the three were given, not how often: "--indent 2 --indent 4" counts as one
    // and the last value holds, while "--tab --compact" makes two and is refused.
    const int shapes = int{args.has("--indent")} + int{args.has("--tab")} + int{args.has("--compact")};
    if (shapes > 1) {
        usageError(kFormat, "--indent, --tab and --compact exclude each other");
        return std::nullopt;
    }
    if (const auto indent = args.value("--indent")) {
        // Exactly one character is accepted, so "10", "04" and an empty value are refused before
        // the digit is compared. For "4" the subtraction below gives '4' - '0' = 4.
        if (indent->size() != 1 || (*indent)[0] < '0' + kMinIndentWidth || (*indent)[0] > '0' + kMaxIndentWidth) {
            usageError(kFormat, "--indent takes a number from 1 to 8, not \"" + std::string(*indent) + "\"");
            return std::nullopt;
        }
        options.indentWidth = (*indent)[0] - '0';
    }
    options.useTab = args.has("--tab");
    options.compact = args.has("--compact");
    options.sortKeys = args.has("--sort-keys");
    options.asciiOnly = args.has("--ascii");
    return options;
}

} // namespace

int runFormat(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kFormat, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    const auto options = writeOptions(*parsed.arguments);
    if (!options)
        return 2;
    // Used for text that is already in memory, on both the sorted route and the unsorted one. The
    // options are captured by reference, which holds because the job runs before this function
    // returns.
    const auto job = [&options](std::string_view text) {
        bool written = true;
        writePrettyJson(text, outputSink(written), *options);
        return finishOutput(written && writeOutput("\n"));
    };
    // Tested before --sort-keys, so the two can be combined: each line is then sorted as a
    // document of its own.
    if (parsed.arguments->has("--lines")) {
        auto input = openStreamInput(*parsed.arguments);
        if (!input)
            return 2;
        bool written = true;
        const TextSink sink = outputSink(written);
        const int status = runOnJsonLines(*input, [&](std::string_view line) {
            // Checked first, so a faulty line writes nothing.
            const std::string text = formatJsonText(line, *options);
            sink(text);
            sink("\n");
            // Tells the line runner whether the output still accepts data.
            return written;
        });
        // A failure to finish the output takes precedence; otherwise the status from the lines
        // stands, so a faulty line still shows in the exit status.
        const int finished = finishOutput(written);
        return finished != 0 ? finished : status;
    }
    // Sorted members need the whole document; every other shape streams.
    if (options->sortKeys) {
        const auto input = readCommandInput(*parsed.arguments);
        return input ? runOnJsonText(*input, job) : 2;
    }
    const auto input = openStreamInput(*parsed.arguments);
    if (!input)
        return 2;
    // The input may come back already complete; it then takes the in-memory route, with the same
    // options and the same closing line break.
    if (input->whole)
        return runOnJsonText(*input->whole, job);
    return runOnStreamedJson(*input, [&options](StreamedText &text) {
        bool written = true;
        writePrettyJson(text, outputSink(written), *options);
        return finishOutput(written && writeOutput("\n"));
    });
}

} // namespace quorvel::cli
