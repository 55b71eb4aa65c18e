#include "cli/output.h"

#include <cstdio>
#include <iostream>

namespace quorvel::cli {

bool writeOutput(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

TextSink outputSink(bool &written)
{
    return [&written](std::string_view piece) { written = written && writeOutput(piece); };
}

int finishOutput(bool written)
{
    if (written && std::fflush(stdout) == 0)
        return 0;
    std::cerr << "quorvel-cli: cannot write the output\n";
    return 2;
}

} // namespace quorvel::cli
