// quorvel-cli patch PATCH [FILE]: applies a JSON Patch (RFC 6902) and prints the result.

#include <iostream>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/document_input.h"
#include "cli/input.h"
#include "cli/json_command.h"
#include "cli/json_error_report.h"
#include "cli/output.h"
#include "core/diff/json_patch.h"
#include "core/format_error.h"
#include "core/json/json_writer.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

namespace {

// The true marks an option that is followed by a value.
constexpr OptionSpec kOptions[] = {{"--from", true, ""}};

constexpr CommandSpec kPatch = {
    "patch",
    "Usage: quorvel-cli patch [--from FORMAT] PATCH [FILE]\n"
    "Applies the JSON Patch (RFC 6902) in the file PATCH to the document in FILE (standard\n"
    "input when absent or \"-\") and prints the result as pretty JSON. FILE is json, yaml, xml,\n"
    "toml or properties by its extension. An operation that fails is told as\n"
    "\"patch: operation N (OP at PATH): message\", N counting from 0.\n"
    "Exit status: 0 applied, 1 an operation failed or is malformed, 2 unreadable input.\n"
    "\n"
    "Options:\n"
    "      --from FORMAT   read FILE as FORMAT\n"
    "  -h, --help          print this text\n",
    kOptions,
    2,
};

} // namespace

int runPatch(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kPatch, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    const ParsedArguments &arguments = *parsed.arguments;
    if (arguments.operands.empty())
        return usageError(kPatch, "the PATCH file is missing");
    const std::string_view patchPath = arguments.operands[0];
    const std::string_view documentPath = arguments.operands.size() > 1 ? arguments.operands[1] : "-";
    // FILE defaults to standard input, so "patch -" alone lands here as well: both would read the
    // same stream, and the second read would find it used up.
    if (patchPath == "-" && documentPath == "-")
        return usageError(kPatch, "only one of PATCH and FILE can be standard input");
    // Stays empty without --from, which leaves readDocument to choose by the extension of FILE.
    std::optional<Format> format;
    if (const auto name = arguments.value("--from")) {
        format = formatNamed(*name);
        if (!format)
            return usageError(kPatch, "unknown format \"" + std::string(*name) + "\"");
    }

    const auto patchInput = readInputView(patchPath);
    if (!patchInput)
        return 2;
    // Declared outside the try block because applyPatch needs it further down.
    std::optional<diff::JsonPatch> patch;
    // A view into patchInput, which must therefore stay alive while the patch is parsed and its
    // errors are reported.
    const std::string_view patchText = trimmed(patchInput->text);
    try {
        if (patchText.empty()) {
            reportJsonError(patchInput->name, patchInput->text, patchText, "Input is empty", std::nullopt);
            return 2;
        }
        // JSON that is not a well-formed patch gives status 1; text that is not JSON gives 2, with
        // its position. JsonSyntaxError is caught ahead of the general FormatError, whose handler
        // would print the bare message and return 1.
        patch = diff::readJsonPatch(patchText);
    } catch (const diff::PatchError &error) {
        std::cerr << "patch: " << error.message() << '\n';
        return 1;
    } catch (const JsonSyntaxError &error) {
        reportJsonSyntaxError(*patchInput, patchText, error);
        return 2;
    } catch (const FormatError &error) {
        std::cerr << "patch: " << error.message() << '\n';
        return 1;
    }

    // The patch is already parsed here, so a bad patch ends the command before FILE is opened. On
    // failure readDocument has printed the reason itself.
    auto document = readDocument(documentPath, format);
    if (!document)
        return 2;
    try {
        // Changes the document in place. A failed operation returns before the printing below, so
        // no partly patched document reaches the output.
        diff::applyPatch(*document, *patch);
    } catch (const diff::PatchError &error) {
        std::cerr << "patch: " << error.message() << '\n';
        return 1;
    }
    std::string out;
    try {
        // The text is built in full before the first write, so a failure here leaves standard
        // output empty.
        out = prettyJson(*document);
    } catch (const FormatError &error) {
        std::cerr << "patch: " << error.message() << '\n';
        return 1;
    }
    out += '\n';
    return finishOutput(writeOutput(out));
}

} // namespace quorvel::cli
