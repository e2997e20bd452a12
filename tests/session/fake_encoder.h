#pragma once

#include "codec_registration/codec_registry.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace session_test {

// Settings and counters shared by a fake encoder and all of its jobs. Set the settings before the
// session starts; the jobs read them on worker threads.
struct FakeCodecState {
    uint32_t seed = 1;
    int minDelayMicros = 0;  // each frame sleeps a delay in [min, max) drawn from seed and frame id
    int maxDelayMicros = 0;
    int64_t failAtFrame = -1;  // encoding this frame id throws "encode failed at frame " + id
    size_t sampleSize = 48;
    std::function<void()> beforeCopy;  // runs first in every copy, on the dispatching thread

    std::atomic<int> jobsMade{0};
    std::atomic<int> copies{0};  // pixel copies that succeeded
    std::atomic<int> encodesStarted{0};

    // While the gate is shut, every encode waits at its start.
    void shutGate();
    void openGate();
    void passGate();

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = true;
};

// Tiny After Effects frames: 4 x 2 pixels of 8-bit ARGB.
inline const FrameDef kFrameDef{4, 2, 0x20101};
inline constexpr size_t kRowBytes = 4 * 4;

// An encoder whose jobs read a frame id from the first 8 bytes of the host pixels and "encode" it
// into the sample `sampleFor(id)`, so that every sample in the movie names its frame. The copy
// accepts only the six host formats and throws "unhandled host format" for any other.
EncoderPtr makeFakeEncoder(std::shared_ptr<FakeCodecState> state, const FrameDef& frameDef = kFrameDef);

// Host pixels of kFrameDef carrying the frame id.
std::vector<uint8_t> hostFrame(int64_t id);

// The sample the fake encoder makes for a frame: the id followed by bytes that depend on it.
std::string sampleFor(int64_t id, size_t size);

} // namespace session_test
