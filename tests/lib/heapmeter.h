#pragma once
// The bytes a test process holds on its heap, and the most it has held, counted by
// replacing malloc and its relatives in the test executable (the C library supports
// that; every library's allocations then pass through it). Link heapmeter.cpp into a
// test to use it. Under AddressSanitizer, which brings its own allocator, nothing is
// counted and available() is false.

#include <cstdint>

namespace heapmeter {

bool available();
std::int64_t inUse();
// The most held since the last resetPeak().
std::int64_t peak();
void resetPeak();

} // namespace heapmeter
