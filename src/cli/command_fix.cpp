#include <algorithm>
#include <iostream>
#include <vector>

#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/auto_fix.h"
#include "core/text/text_position.h"

namespace quorvel::cli {

namespace {

constexpr std::string_view kExplain = "--explain";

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
    std::vector<std::string_view> rest(args.begin(), args.end());
    const auto explainAt = std::find(rest.begin(), rest.end(), kExplain);
    const bool explain = explainAt != rest.end();
    if (explain)
        rest.erase(explainAt);
    const auto input = readCommandInput("fix", rest);
    if (!input)
        return 2;
    std::optional<std::string> repaired;
    if (explain) {
        if (auto result = autoFixJsonExplained(input->text)) {
            printRepairs(input->text, result->repairs);
            repaired = std::move(result->json);
        }
    } else {
        repaired = tryAutoFixJson(input->text);
    }
    if (!repaired) {
        std::cerr << input->name << ": could not repair\n";
        return 1;
    }
    return finishOutput(writeOutput(*repaired) && writeOutput("\n"));
}

} // namespace quorvel::cli
