// The program's millisecond counter: the platform's tick count wraps after
// 2^32 ms (about 49.7 days), so the program counts elapsed milliseconds
// itself. Safe from any thread.
#pragma once

#include <cstdint>

// Reads the tick count, adds the milliseconds since the previous reading to
// the running total and returns the reading.
uint32_t UpdateTicks();

// Milliseconds counted by UpdateTicks since the program started; wraps like
// the tick count itself.
uint32_t GetTickTotal();
