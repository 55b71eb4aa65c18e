// Compares the numbers of two JSON texts in order: did any digit change on the way through a
// tool? Numbers are compared by sign, significant digits and magnitude, so 100.0 and 100, or
// 1.5e-7 and 1.5e-07, count as the same number, and 1152921504606846976 and
// 1.152921504606847e+18 do not. Prints a summary; exit status 1 when any number changed.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/json/json_tokenizer.h"

namespace {

std::string readFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "-", the significant digits without leading or trailing zeros, "e" and the decimal exponent
// of the first of them.
std::string normalized(std::string_view literal)
{
    std::string sign = literal.starts_with('-') ? "-" : "";
    if (!sign.empty())
        literal.remove_prefix(1);
    const std::size_t e = literal.find_first_of("eE");
    long long exponent = e == std::string_view::npos ? 0 : std::stoll(std::string(literal.substr(e + 1)));
    const std::string_view mantissa = literal.substr(0, e);
    std::string digits;
    long long pointAt = static_cast<long long>(mantissa.find('.'));
    if (pointAt < 0)
        pointAt = static_cast<long long>(mantissa.size());
    long long firstAt = -1;
    long long position = 0;
    for (const char c : mantissa) {
        if (c == '.')
            continue;
        if (c != '0' && firstAt < 0)
            firstAt = position;
        if (firstAt >= 0)
            digits += c;
        ++position;
    }
    if (firstAt < 0)
        return "0";
    while (digits.ends_with('0'))
        digits.pop_back();
    return sign + digits + "e" + std::to_string(exponent + pointAt - firstAt - 1);
}

std::vector<std::string_view> numbers(const std::string &text)
{
    std::vector<std::string_view> found;
    for (const quorvel::JsonToken &token : quorvel::tokenizePrettyJson(text)) {
        if (token.type == quorvel::JsonTokenType::numberValue)
            found.push_back(token.text);
    }
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: compare_numbers ORIGINAL.json WRITTEN.json\n");
        return 2;
    }
    const std::string original = readFile(argv[1]);
    const std::string written = readFile(argv[2]);
    const auto before = numbers(original);
    const auto after = numbers(written);
    if (before.size() != after.size()) {
        std::printf("%zu numbers in, %zu out\n", before.size(), after.size());
        return 1;
    }
    std::size_t changed = 0;
    std::size_t firstChanged = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i] && normalized(before[i]) != normalized(after[i]) && changed++ == 0)
            firstChanged = i;
    }
    std::printf("%zu numbers, %zu changed", before.size(), changed);
    if (changed > 0)
        std::printf(" (first: %.*s became %.*s)", static_cast<int>(before[firstChanged].size()),
                    before[firstChanged].data(), static_cast<int>(after[firstChanged].size()),
                    after[firstChanged].data());
    std::printf("\n");
    return changed == 0 ? 0 : 1;
}
