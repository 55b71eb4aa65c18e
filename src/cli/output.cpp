#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace quorvel::cli {

namespace {

// Why the first failed write failed, for the message.
int firstWriteError = 0;

bool noteFailure()
{
    if (firstWriteError == 0)
        firstWriteError = errno != 0 ? errno : EIO;
    return false;
}

} // namespace

bool writeOutput(std::string_view text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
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
    if (written && std::fflush(stdout) == 0)
        return 0;
    if (written)
        noteFailure();
    std::cerr << "quorvel-cli: cannot write the output: " << std::strerror(firstWriteError) << '\n';
    return 2;
}

} // namespace quorvel::cli
