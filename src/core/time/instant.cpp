/*
 * Reads the system clock, rounded down to a whole microsecond.
 */
#include "core/time/instant.h"

namespace quorvel {

Instant systemNow()
{
    return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

} // namespace quorvel
