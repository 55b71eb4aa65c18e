#include "cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "core/entries/file_replacement.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

namespace {

// Why the first failed write failed, for the message.
int firstWriteError = 0;

// The output: standard output, or the temporary file that becomes `outputTarget`.
std::FILE *output = stdout;
fs::path outputTarget;
fs::path outputTemporary;

bool noteFailure()
{
    if (errno == EPIPE && output == stdout)
        std::_Exit(0);
    if (firstWriteError == 0)
        firstWriteError = errno != 0 ? errno : EIO;
    return false;
}

bool reportCannotWrite(std::string_view path, int error)
{
    std::cerr << "quorvel-cli: cannot write \"" << path << "\": " << std::strerror(error) << '\n';
    return false;
}

// Opens a new temporary file for `target`, with the permissions of the file it replaces.
int createTemporaryFile(const fs::path &target)
{
    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        outputTemporary = temporaryFileFor(target, ::getpid(), attempt);
        const int fd = ::open(outputTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (replaces)
                ::fchmod(fd, existing.st_mode & 07777);
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    outputTemporary.clear();
    return -1;
}

// Closes the output file and renames it over its target; false (errno set) on failure.
bool commitOutputFile()
{
    const bool flushed = std::fflush(output) == 0 && ::fsync(::fileno(output)) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(output) == 0;
    output = stdout;
    if (flushed && closed && std::rename(outputTemporary.c_str(), outputTarget.c_str()) == 0) {
        outputTemporary.clear();
        return true;
    }
    if (!flushed)
        errno = flushError;
    const int error = errno;
    ::unlink(outputTemporary.c_str());
    outputTemporary.clear();
    errno = error;
    return false;
}

} // namespace

bool redirectOutputTo(std::string_view path)
{
    try {
        outputTarget = linkTarget(fs::path(path));
    } catch (const std::runtime_error &) {
        return reportCannotWrite(path, ELOOP);
    }
    if (fs::is_directory(outputTarget))
        return reportCannotWrite(path, EISDIR);
    if (isReadOnlyFile(outputTarget))
        return reportCannotWrite(path, EACCES);
    const int fd = createTemporaryFile(outputTarget);
    if (fd < 0)
        return reportCannotWrite(path, errno);
    output = ::fdopen(fd, "w");
    if (output == nullptr) {
        const int error = errno;
        ::close(fd);
        abandonOutput();
        return reportCannotWrite(path, error);
    }
    return true;
}

bool writeOutput(std::string_view text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), output) != text.size())
        return noteFailure();
    return true;
}

TextSink outputSink(bool &written)
{
    return [&written](std::string_view piece) { written = written && writeOutput(piece); };
}

int finishOutput(bool written)
{
    errno = 0;
    if (written) {
        const bool finished = output != stdout ? commitOutputFile() : std::fflush(stdout) == 0;
        if (finished)
            return 0;
        noteFailure();
    }
    abandonOutput();
    std::cerr << "quorvel-cli: cannot write the output: " << std::strerror(firstWriteError) << '\n';
    return 2;
}

void abandonOutput()
{
    if (output != stdout) {
        std::fclose(output);
        output = stdout;
    }
    if (!outputTemporary.empty()) {
        ::unlink(outputTemporary.c_str());
        outputTemporary.clear();
    }
}

} // namespace quorvel::cli
