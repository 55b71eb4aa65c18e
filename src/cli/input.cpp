#include "cli/input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "core/text/text_utils.h"

namespace quorvel::cli {

namespace {

bool readAll(std::FILE *file, std::string &out)
{
    char buffer[1 << 16];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, count);
    return std::ferror(file) == 0;
}

} // namespace

std::optional<Input> readInput(std::string_view path)
{
    Input input;
    const bool fromStdin = path.empty() || path == "-";
    input.name = fromStdin ? "-" : std::string(path);
    if (fromStdin) {
        if (!readAll(stdin, input.text)) {
            std::cerr << "quorvel-cli: cannot read standard input: " << std::strerror(errno) << '\n';
            return std::nullopt;
        }
    } else {
        std::FILE *file = std::fopen(input.name.c_str(), "rb");
        if (!file) {
            std::cerr << "quorvel-cli: cannot open " << input.name << ": " << std::strerror(errno) << '\n';
            return std::nullopt;
        }
        // Size the buffer once for regular files so large inputs are read without regrowing.
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long size = std::ftell(file);
            if (size > 0)
                input.text.reserve(static_cast<std::size_t>(size));
            std::fseek(file, 0, SEEK_SET);
        }
        const bool ok = readAll(file, input.text);
        const int readErrno = errno;
        std::fclose(file);
        if (!ok) {
            std::cerr << "quorvel-cli: cannot read " << input.name << ": " << std::strerror(readErrno) << '\n';
            return std::nullopt;
        }
    }
    if (const auto bad = firstInvalidUtf8(input.text)) {
        std::cerr << "quorvel-cli: " << input.name << ": not valid UTF-8 (byte " << *bad << ")\n";
        return std::nullopt;
    }
    return input;
}

} // namespace quorvel::cli
