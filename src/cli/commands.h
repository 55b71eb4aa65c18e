#pragma once
// The commands of quorvel-cli. Each takes the arguments after its name and returns the exit
// status: 0 success, 1 bad input, 2 a file that cannot be read (or a usage error).

#include <span>
#include <string_view>

namespace quorvel::cli {

int runFormat(std::span<const std::string_view> args);
int runValidate(std::span<const std::string_view> args);
int runFix(std::span<const std::string_view> args);
int runConvert(std::span<const std::string_view> args);
int runJwt(std::span<const std::string_view> args);
int runQuery(std::span<const std::string_view> args);
int runDiff(std::span<const std::string_view> args);
int runPatch(std::span<const std::string_view> args);

} // namespace quorvel::cli
