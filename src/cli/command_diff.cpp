// quorvel-cli diff [--patch] [--key NAME] [--from FMT] A B: what changed between two documents.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/document_input.h"
#include "cli/output.h"
#include "core/diff/compact_json.h"
#include "core/diff/json_diff.h"
#include "core/format_error.h"

namespace quorvel::cli {

namespace {

// 1,048,576 bytes: the buffer size at which writeDifferences hands its lines on, which bounds
// memory however many differences there are, apart from the length of a single line.
constexpr std::size_t kFlushSize = std::size_t{1} << 20;

constexpr OptionSpec kOptions[] = {{"--patch", false, ""}, {"--key", true, ""}, {"--from", true, ""}};

constexpr CommandSpec kDiff = {
    "diff",
    "Usage: quorvel-cli diff [--patch] [--key NAME] [--from FORMAT] A B\n"
    "Compares the documents A and B as data (\"-\" for standard input): members by name in any\n"
    "order, numbers by value, array elements aligned, objects in arrays matched by their \"id\",\n"
    "\"name\" or \"key\" member. Prints one line per difference, \"POINTER: old → new\", or\n"
    "\"POINTER: added VALUE\", \"POINTER: removed VALUE\", \"POINTER: moved from POINTER\"; the\n"
    "pointer is in B, for a removed value in A. Each document is json, yaml, xml, toml or\n"
    "properties by its extension (JSON for standard input).\n"
    "Exit status: 0 same data, 1 the documents differ, 2 unreadable input.\n"
    "\n"
    "Options:\n"
    "      --patch         print the JSON Patch (RFC 6902) that turns A into B instead\n"
    "      --key NAME      match objects in arrays by the member NAME first\n"
    "      --from FORMAT   read both documents as FORMAT\n"
    "  -h, --help          print this text\n",
    kOptions,
    2,
};

// Appends one difference as one line, for example "/a: 1 → 2" for a changed value. The kind
// decides which value pointers are followed: both for changed, only newValue for added, only
// oldValue for removed and none for moved. A difference must therefore carry the values its kind
// calls for.
void appendLine(std::string &out, const diff::Difference &difference)
{
    switch (difference.kind) {
    case diff::DifferenceKind::changed:
        out += difference.newPath;
        out += ": ";
        diff::appendCompactJson(out, *difference.oldValue);
        out += " → ";
        diff::appendCompactJson(out, *difference.newValue);
        break;
    case diff::DifferenceKind::added:
        out += difference.newPath;
        out += ": added ";
        diff::appendCompactJson(out, *difference.newValue);
        break;
    case diff::DifferenceKind::removed:
        // A removed value has no place in B, so this is the one kind whose line starts with the
        // pointer in A.
        out += difference.oldPath;
        out += ": removed ";
        diff::appendCompactJson(out, *difference.oldValue);
        break;
    case diff::DifferenceKind::moved:
        out += difference.newPath;
        out += ": moved from ";
        out += difference.oldPath;
        break;
    }
    out += '\n';
}

// Writes the lines in large chunks instead of one by one. Returns false if any chunk could not be
// written.
bool writeDifferences(const diff::JsonDiff &result)
{
    std::string out;
    bool written = true;
    for (const diff::Difference &difference : result.differences) {
        appendLine(out, difference);
        if (out.size() >= kFlushSize) {
            // After a failed write the && skips all later ones, so no chunk can follow a gap; the
            // buffer is still cleared to keep it small.
            written = written && writeOutput(out);
            out.clear();
        }
    }
    return written && writeOutput(out);
}

} // namespace

int runDiff(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kDiff, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    const ParsedArguments &arguments = *parsed.arguments;
    // The parser already rejects a third operand through maxOperands, so this catches none or just
    // one.
    if (arguments.operands.size() != 2)
        return usageError(kDiff, "two documents A and B are needed");
    // Standard input can be read only once, so the second document would find nothing left.
    if (arguments.operands[0] == "-" && arguments.operands[1] == "-")
        return usageError(kDiff, "only one of A and B can be standard input");
    // Stays empty without --from, which leaves the choice of format to readDocument, separately
    // for each document.
    std::optional<Format> format;
    if (const auto name = arguments.value("--from")) {
        format = formatNamed(*name);
        if (!format)
            return usageError(kDiff, "unknown format \"" + std::string(*name) + "\"");
    }
    diff::DiffOptions options;
    if (const auto key = arguments.value("--key")) {
        if (key->empty())
            return usageError(kDiff, "--key needs a member name");
        // The named member first; objects without it still match by the usual ones.
        std::erase(options.identityKeys, *key);
        // Erasing first keeps the name from being listed twice: from id, name, key, the option
        // "--key name" makes name, id, key.
        options.identityKeys.insert(options.identityKeys.begin(), std::string(*key));
    }

    const auto first = readDocument(arguments.operands[0], format);
    if (!first)
        return 2;
    const auto second = readDocument(arguments.operands[1], format);
    if (!second)
        return 2;
    const diff::JsonDiff result = diff::diffJson(*first, *second, options);
    bool written = true;
    if (arguments.has("--patch"))
        written = writeOutput(diff::patchText(result.patch) + "\n");
    else
        written = writeDifferences(result);
    const int status = finishOutput(written);
    // A failed write outranks the comparison, so a script never takes lost output for "same" or
    // "different". With the output written, the status is 0 for equal data and 1 otherwise.
    return status != 0 ? status : (result.same() ? 0 : 1);
}

} // namespace quorvel::cli
