// quorvel-cli: the engine's jobs for scripts and pipelines.

#include <iostream>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: quorvel-cli COMMAND [OPTIONS] [FILE]\n"
    "\n"
    "Reads FILE, or standard input when FILE is absent or \"-\".\n"
    "\n"
    "Commands:\n"
    "  format [FILE]                      print the document as pretty JSON\n"
    "  validate [FILE]                    check that the document is JSON\n"
    "  fix [--explain] [FILE]             repair text that almost is JSON and print it;\n"
    "                                     --explain lists the repairs on standard error\n"
    "  convert [--from FMT] --to FMT [FILE]\n"
    "                                     convert between json, yaml, xml, toml and properties\n"
    "  jwt [TOKEN]                        decode a JSON Web Token (without verifying it)\n"
    "\n"
    "Options:\n"
    "  -h, --help                         print this text\n"
    "  -V, --version                      print the version\n"
    "\n"
    "Exit status: 0 success, 1 invalid input, 2 unreadable input or usage error.\n";

} // namespace

int main(int argc, char *argv[])
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string_view command = args.front();
    const std::span<const std::string_view> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
        return quorvel::cli::finishOutput(quorvel::cli::writeOutput(kUsage));
    }
    if (command == "--version" || command == "-V") {
        std::cout << "quorvel-cli " << QUORVEL_VERSION << '\n';
        return 0;
    }
    if (command == "format")
        return quorvel::cli::runFormat(rest);
    if (command == "validate")
        return quorvel::cli::runValidate(rest);
    if (command == "fix")
        return quorvel::cli::runFix(rest);
    if (command == "convert")
        return quorvel::cli::runConvert(rest);
    if (command == "jwt")
        return quorvel::cli::runJwt(rest);
    std::cerr << "quorvel-cli: unknown command \"" << command << "\"\n\n" << kUsage;
    return 2;
}
