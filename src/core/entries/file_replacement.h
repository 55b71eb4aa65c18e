#pragma once
// Where and how a file that is replaced atomically gets written: the real file behind any
// symbolic links, the names of the temporary files beside it, and the clean-up of temporary
// files that a killed process left behind.

#include <chrono>
#include <filesystem>
#include <string>

namespace quorvel {

// The file `path` stands for: symbolic links followed (relative ones from the link's folder)
// until a path that is not a link or does not exist. Writing to the result and renaming over
// it keeps the link and updates its target. Throws std::runtime_error on a loop of links.
[[nodiscard]] std::filesystem::path linkTarget(const std::filesystem::path &path);

// The name of a temporary file for replacing `target`: "<name>.tmp-<pid>-<attempt>", in the
// target's folder so that the rename stays on one file system.
[[nodiscard]] std::filesystem::path temporaryFileFor(const std::filesystem::path &target, long pid, int attempt);

// Removes the temporary files of `target` that a killed save left: those whose writing process
// no longer runs, and those last changed more than a day before `now` (their process id may
// have been given to another process since). A file that a writer holds locked (flock, as the
// writers here do while they write it) stays, and so do this process's own. Returns how many
// went.
std::size_t removeStaleTemporaryFiles(const std::filesystem::path &target,
                                      std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Whether `path` is an existing file that must not be replaced: one without write permission
// (for anyone, or for this process).
[[nodiscard]] bool isReadOnlyFile(const std::filesystem::path &path);

} // namespace quorvel
