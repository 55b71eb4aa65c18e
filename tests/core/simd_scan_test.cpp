#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/json/simd_scan.h"

namespace quorvel::detail {
namespace {

// Strings of every length around the wide scans' steps (16, 32, 64 bytes), in buffers exactly
// as long as the text, so a read past the end shows under AddressSanitizer: the first special
// byte is found, and none is found where there is none.
TEST(SimdScan, FindsTheFirstSpecialByteAndNeverReadsPastTheEnd)
{
    for (std::size_t length = 0; length <= 200; ++length) {
        for (const char special : {'\0', '"', '\\', '\n'}) {
            const std::size_t size = length + (special ? 1 : 0);
            const auto buffer = std::make_unique<char[]>(size == 0 ? 1 : size);
            std::memset(buffer.get(), 'a', size);
            if (special)
                buffer[length] = special;
            const char *begin = buffer.get();
            const char *end = begin + size;
            EXPECT_EQ(findStringSpecial<false>(begin, end) - begin, static_cast<std::ptrdiff_t>(length))
                << length << " " << int(special);
            EXPECT_EQ(findStringSpecial<true>(begin, end) - begin, static_cast<std::ptrdiff_t>(length))
                << length << " " << int(special);
        }
    }
}

} // namespace
} // namespace quorvel::detail
