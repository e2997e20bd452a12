#pragma once

// A kernel table for tests of frames that fail on the device. Linked into a test program, it
// stands in for the codec's own table, which the linker then leaves out: the same kernels, but
// three of them can be made to fail while the program runs.

#include <atomic>

namespace codec_test {

// The row layout pass does nothing: the coded frame's header stays zero.
extern std::atomic<bool> g_skipRowOffsets;
// The chroma write pass throws, after the header has been written.
extern std::atomic<bool> g_throwInChromaWrite;
// The second decode pass throws, after the first has run.
extern std::atomic<bool> g_throwInDecode;

} // namespace codec_test
