/*
 * Checks that an input is well-formed JSON, or hands over to the schema check when --schema is
 * given. The option combinations are settled first, so a usage error is told before the input is
 * opened. The input then takes one of three routes: line by line, as one text in memory, or as a
 * stream. Each route runs checkJsonSyntax and ignores its result, so a fault has to leave by
 * exception; getting past the call means that the text is valid. The success message goes to
 * standard output after the check.
 */
#include "cli/command_validate_schema.h"
#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/json_lines.h"
#include "cli/output.h"
#include "cli/stream_input.h"
#include "core/json/json_stream.h"
#include "core/json/json_reader.h"

namespace quorvel::cli {

namespace {

constexpr OptionSpec kSchemaOptions[] = {{"--schema", true, ""},  {"--schema-dir", true, ""}, {"--formats", false, ""},
                                         {"--from", true, ""},    {"--lines", false, ""}};

constexpr CommandSpec kValidate = {
    "validate",
    "Usage: quorvel-cli validate [--schema SCHEMA [--schema-dir DIR] [--formats] [--from FMT]] [FILE]\n"
    "       quorvel-cli validate --lines [FILE]\n"
    "Checks that FILE (standard input when absent or \"-\") holds one JSON document; prints\n"
    "\"FILE: valid JSON\", or the line, column and faulty line of the first error (exit status 1).\n"
    "\n"
    "With --schema, checks FILE (JSON, YAML, XML, TOML or properties, by its extension or --from)\n"
    "against the JSON Schema SCHEMA: prints \"FILE: valid JSON\" (or YAML, ...), or one line per\n"
    "error, \"FILE:LINE:COLUMN: message (at /pointer, schema #/keyword)\" (exit status 1); a schema\n"
    "that cannot be read or is not valid gives exit status 2.\n"
    "\n"
    "Options:\n"
    "  --schema SCHEMA     the JSON Schema (drafts 4, 6, 7, 2019-09, 2020-12) to check against\n"
    "  --schema-dir DIR    where schemas that SCHEMA refers to are found (by $id or file name)\n"
    "  --formats           check \"format\" (date-time, email, uri, ...) instead of ignoring it\n"
    "  --from FMT          read FILE as json, yaml, xml, toml or properties\n"
    "  --lines             read JSON Lines: check each line as a document of its own and\n"
    "                      report every faulty line as FILE:LINE:COLUMN: MESSAGE\n"
    "  -h, --help          print this text\n",
    kSchemaOptions,
};

} // namespace

int runValidate(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kValidate, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    if (parsed.arguments->has("--schema")) {
        if (parsed.arguments->has("--lines"))
            return usageError(kValidate, "--lines and --schema exclude each other");
        return runValidateSchema(kValidate, *parsed.arguments);
    }
    // These options matter just to the schema check. Without this test "validate --formats FILE"
    // would run a plain syntax check and silently drop the option.
    for (const std::string_view option : {"--schema-dir", "--formats", "--from"})
        if (parsed.arguments->has(option))
            return usageError(kValidate, std::string(option) + " needs --schema");
    auto input = openStreamInput(*parsed.arguments);
    if (!input)
        return 2;
    if (parsed.arguments->has("--lines")) {
        // Reaching the return means that the line passed.
        const int status = runOnJsonLines(*input, [](std::string_view line) {
            checkJsonSyntax(line);
            return true;
        });
        // A nonzero status has to end the command here, or the summary below would call a faulty
        // input valid.
        if (status != 0)
            return status;
        return finishOutput(writeOutput(input->name + ": valid JSON Lines\n"));
    }
    // Shared by the two routes below. It must be called after the check, since it prints the
    // verdict without testing anything.
    const auto valid = [&input] { return finishOutput(writeOutput(input->name + ": valid JSON\n")); };
    // When whole is set the full text is at hand and is checked in one go; otherwise the same
    // check pulls it through a StreamedText.
    if (input->whole) {
        return runOnJsonText(*input->whole, [&valid](std::string_view text) {
            checkJsonSyntax(text);
            return valid();
        });
    }
    return runOnStreamedJson(*input, [&valid](StreamedText &text) {
        checkJsonSyntax(text);
        return valid();
    });
}

} // namespace quorvel::cli
