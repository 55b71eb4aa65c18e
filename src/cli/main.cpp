// quorvel-cli: the engine's jobs for scripts and pipelines.

#include <csignal>
#include <iostream>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"

namespace {

// Printed on standard output with status 0 when asked for, and on standard error with status 2
// when the command is absent or unknown.
constexpr std::string_view kUsage =
    "Usage: quorvel-cli COMMAND [OPTIONS] [FILE]\n"
    "\n"
    "Reads FILE, or standard input when FILE is absent or \"-\".\n"
    "\n"
    "Commands:\n"
    "  format [-o FILE] [FILE]            print the document as pretty JSON\n"
    "  validate [FILE]                    check that the document is JSON\n"
    "  validate --schema SCHEMA [FILE]    check a document of any format against a JSON Schema\n"
    "  fix [--explain] [-o FILE] [FILE]   repair text that almost is JSON and print it;\n"
    "                                     --explain lists the repairs on standard error\n"
    "  convert [--from FMT] --to FMT [-o FILE] [FILE]\n"
    "                                     convert between json, yaml, xml, toml and properties\n"
    "  jwt [--key FILE|--secret TEXT] [--leeway SECONDS] [TOKEN]\n"
    "                                     decode a JSON Web Token; with a key, verify it\n"
    "  jwt sign --alg ALG --key FILE [--payload FILE] [--header FILE]\n"
    "                                     make a signed token\n"
    "  query [--paths] EXPR [FILE]        print the values a JSONPath query selects, as a JSON\n"
    "                                     array, or with --paths their normalized paths\n"
    "  diff [--patch] [--key NAME] [--from FMT] A B\n"
    "                                     what changed between two documents, as data; with\n"
    "                                     --patch as a JSON Patch (exit status 1 when they differ)\n"
    "  patch PATCH [FILE]                 apply a JSON Patch and print the result\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE                  (format, fix, convert) write to FILE, replaced only\n"
    "                                     once the whole output is written\n"
    "  -h, --help                         print this text (COMMAND --help: the command's own)\n"
    "  -V, --version                      print the version\n"
    "\n"
    "Exit status: 0 success, 1 invalid input, 2 unreadable input or usage error.\n";

using Command = int (*)(std::span<const std::string_view>);

// Finds a command by its exact name, or returns nullptr, which the caller must test before
// calling. A new command needs an entry in this table to be reachable, and a line in kUsage to be
// listed.
Command commandNamed(std::string_view name)
{
    constexpr std::pair<std::string_view, Command> kCommands[] = {
        {"format", quorvel::cli::runFormat}, {"validate", quorvel::cli::runValidate},
        {"fix", quorvel::cli::runFix},       {"convert", quorvel::cli::runConvert},
        {"jwt", quorvel::cli::runJwt},       {"query", quorvel::cli::runQuery},
        {"diff", quorvel::cli::runDiff},     {"patch", quorvel::cli::runPatch},
    };
    for (const auto &[commandName, run] : kCommands) {
        if (commandName == name)
            return run;
    }
    return nullptr;
}

} // namespace

// The first argument picks the action and the rest go to it unread. Help and version are answered
// here and return at once; any other word is looked up in the table, and the command's own status
// becomes the program's once leftover output has been dropped.
int main(int argc, char *argv[])
{
    // This has to come before the first use of the standard streams, since a later call need not
    // take effect.
    std::ios::sync_with_stdio(false);
    // A closed pipe shows as EPIPE on the write, which ends the program quietly (cli/output).
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string_view command = args.front();
    // A view into `args`, which therefore has to outlive the command's run. For "format -o
    // out.json in.json" the command is "format" and `rest` holds the other three; for a command
    // alone it is empty.
    const std::span<const std::string_view> rest(args.begin() + 1, args.end());
    // Only the first argument is compared, so in "format --help" the option reaches runFormat
    // through `rest`.
    if (command == "--help" || command == "-h" || command == "help") {
        return quorvel::cli::finishOutput(quorvel::cli::writeOutput(kUsage));
    }
    if (command == "--version" || command == "-V") {
        // Through the output, so that a full disk or a closed descriptor is an error here too.
        return quorvel::cli::finishOutput(
            quorvel::cli::writeOutput(std::string("quorvel-cli ") + QUORVEL_VERSION + "\n"));
    }
    const auto run = commandNamed(command);
    if (run == nullptr) {
        std::cerr << "quorvel-cli: unknown command \"" << command << "\"\n\n" << kUsage;
        return 2;
    }
    // The status that stands when the command throws std::bad_alloc before returning one.
    int status = 2;
    try {
        status = run(rest);
    } catch (const std::bad_alloc &) {
        std::cerr << "quorvel-cli: not enough memory for this input\n";
    }
    // Reached after a normal return and after running out of memory. When the command has finished
    // its output, there is nothing left to drop. Otherwise this closes a redirected output and
    // removes its temporary file; the target keeps its old content, because only finishOutput
    // renames the temporary file over it.
    quorvel::cli::abandonOutput();
    return status;
}
