#pragma once
// The one instant type of the engine, and where "now" comes from.
//
// The core never reads the clock by itself: whatever needs the time takes an Instant or a Clock
// from its caller, so tests pin time and every layer agrees on one "now".

#include <chrono>
#include <functional>

namespace quorvel {

// An instant on the system clock at microsecond resolution.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

// A source of "now" that a caller hands in; tests give a fixed one.
using Clock = std::function<Instant()>;

// The system clock's reading, for callers at the program's edge (the window, the command line).
[[nodiscard]] Instant systemNow();

} // namespace quorvel
