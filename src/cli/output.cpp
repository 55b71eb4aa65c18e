#include "cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <sys/file.h>

#include "cli/terminal_text.h"
#include "core/entries/file_replacement.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

namespace {

// Why the first failed write failed, for the message.
int firstWriteError = 0;

// The output: standard output, the temporary file that becomes `outputTarget`, or (`inPlace`)
// a device, pipe or descriptor written as it is.
std::FILE *output = stdout;
bool inPlace = false;
fs::path outputTarget;
fs::path outputTemporary;

// Standard output on a terminal gets document text with its control characters escaped
// (terminalOutput, decided at the first write); `terminalCarry` holds the start of a UTF-8
// sequence that the previous piece cut, so no character is escaped as broken bytes.
std::optional<bool> terminalOutput;
std::string terminalCarry;

bool writeRaw(std::string_view text);

// Writes `text` escaped for the terminal, keeping an unfinished UTF-8 sequence at its end for
// the next piece (or for the end of the output, `final`).
bool writeToTerminal(std::string_view text, bool final)
{
    std::string joined = std::move(terminalCarry);
    joined.append(text);
    terminalCarry.clear();
    std::size_t cut = joined.size();
    if (!final) {
        // A lead byte in the last three bytes whose sequence runs past the end starts the carry.
        for (std::size_t back = 1; back <= 3 && back <= joined.size(); ++back) {
            const auto byte = static_cast<unsigned char>(joined[joined.size() - back]);
            if ((byte & 0xC0) == 0x80)
                continue;
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            if (length > back)
                cut = joined.size() - back;
            break;
        }
    }
    terminalCarry.assign(joined, cut);
    joined.resize(cut);
    return writeRaw(escapedForTerminal(joined));
}

// The temporary file's name where a signal handler can reach it without allocating.
char temporaryForSignal[4096] = {};

extern "C" void removeTemporaryAndDie(int signal)
{
    removeOutputTemporaryFromSignal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Ctrl+C or a kill while the output is written leaves the old file and no temporary one.
void removeTemporaryOnSignals(const fs::path &temporary)
{
    const std::string &name = temporary.native();
    if (name.size() >= sizeof temporaryForSignal)
        return;
    name.copy(temporaryForSignal, name.size());
    temporaryForSignal[name.size()] = '\0';
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

void forgetTemporary()
{
    temporaryForSignal[0] = '\0';
    outputTemporary.clear();
}

// The descriptor a path names when it stands for one already open (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N, directly or through links): writing there must go through that descriptor,
// as a shell's redirection does, since opening the path anew would truncate a file the
// descriptor appends to.
std::optional<int> openDescriptorNamed(const fs::path &path)
{
    const std::string self = "/proc/" + std::to_string(::getpid()) + "/fd/";
    fs::path current = path;
    for (int links = 0; links < 40; ++links) {
        const std::string &name = current.native();
        if (name == "/dev/stdout")
            return STDOUT_FILENO;
        if (name == "/dev/stderr")
            return STDERR_FILENO;
        for (const std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
                                              std::string_view(self)}) {
            if (!name.starts_with(prefix))
                continue;
            int fd = -1;
            const char *first = name.data() + prefix.size();
            const char *last = name.data() + name.size();
            if (const auto [end, error] = std::from_chars(first, last, fd); error == std::errc() && end == last)
                return fd;
        }
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)))
            return std::nullopt;
        const fs::path next = fs::read_symlink(current, error);
        if (error)
            return std::nullopt;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

// Sends the output to `fd` as it is; false (errno set) when it cannot be used.
bool writeInPlace(int fd)
{
    output = ::fdopen(fd, "w");
    if (output == nullptr) {
        const int error = errno;
        ::close(fd);
        output = stdout;
        errno = error;
        return false;
    }
    inPlace = true;
    return true;
}

bool noteFailure()
{
    if (errno == EPIPE && (output == stdout || inPlace))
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
            // Held while it is written: a later run's clean-up leaves a locked file alone.
            ::flock(fd, LOCK_EX | LOCK_NB);
            removeTemporaryOnSignals(outputTemporary);
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    forgetTemporary();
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
        forgetTemporary();
        return true;
    }
    if (!flushed)
        errno = flushError;
    const int error = errno;
    ::unlink(outputTemporary.c_str());
    forgetTemporary();
    errno = error;
    return false;
}

// Flushes and closes an output written in place; false (errno set) on failure.
bool finishInPlace()
{
    const bool flushed = std::fflush(output) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(output) == 0;
    output = stdout;
    inPlace = false;
    if (!flushed)
        errno = flushError;
    return flushed && closed;
}

} // namespace

void removeOutputTemporaryFromSignal()
{
    if (temporaryForSignal[0] != '\0')
        ::unlink(temporaryForSignal);
}

bool redirectOutputTo(std::string_view path)
{
    if (const auto fd = openDescriptorNamed(fs::path(path))) {
        const int copy = ::fcntl(*fd, F_DUPFD_CLOEXEC, 3);
        if (copy < 0 || !writeInPlace(copy))
            return reportCannotWrite(path, errno);
        return true;
    }
    try {
        outputTarget = linkTarget(fs::path(path));
    } catch (const std::runtime_error &) {
        return reportCannotWrite(path, ELOOP);
    }
    if (fs::is_directory(outputTarget))
        return reportCannotWrite(path, EISDIR);
    // Only a regular file is replaced; a device, pipe or socket is written as it is, as a
    // redirection would (replacing it would turn it into a file, or /dev/null into one).
    if (struct stat info {}; ::stat(outputTarget.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        const int fd = ::open(outputTarget.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 || !writeInPlace(fd))
            return reportCannotWrite(path, errno);
        return true;
    }
    if (isReadOnlyFile(outputTarget))
        return reportCannotWrite(path, EACCES);
    // Temporary files of runs that were killed go before this run adds its own.
    removeStaleTemporaryFiles(outputTarget);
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

namespace {
bool writeRaw(std::string_view text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), output) != text.size())
        return noteFailure();
    return true;
}
} // namespace

bool writeOutput(std::string_view text)
{
    if (!terminalOutput)
        terminalOutput = output == stdout && !inPlace && standardOutputIsTerminal();
    return *terminalOutput ? writeToTerminal(text, false) : writeRaw(text);
}

TextSink outputSink(bool &written)
{
    return [&written](std::string_view piece) { written = written && writeOutput(piece); };
}

int finishOutput(bool written)
{
    if (written && !terminalCarry.empty())
        written = writeToTerminal({}, true);
    errno = 0;
    if (written) {
        const bool finished = inPlace             ? finishInPlace()
                              : output != stdout ? commitOutputFile()
                                                 : std::fflush(stdout) == 0;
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
        inPlace = false;
    }
    if (!outputTemporary.empty()) {
        ::unlink(outputTemporary.c_str());
        forgetTemporary();
    }
}

} // namespace quorvel::cli
