/*
 * Supplies the shared gate and the fake encoder's jobs. Each create() counts a job in the one
 * FakeCodecState its encoder shares with every job, so counters and the gate act across all
 * workers. A job copies a host frame on the dispatching thread, taking the frame id from its first
 * eight bytes, then encodes on a worker: it waits at the gate, sleeps a seeded delay and outputs
 * sampleFor(id). hostFrame and sampleFor build the inputs and the expected samples.
 */
#include "tests/session/fake_encoder.h"

#include "tests/movie/writer_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>
#include <thread>

namespace session_test {

void FakeCodecState::shutGate()
{
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
}

// The flag changes under the mutex so that a worker testing it in passGate cannot miss it;
// notify_all then wakes every encode waiting there.
void FakeCodecState::openGate()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

void FakeCodecState::passGate()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate makes a spurious wakeup wait again, and returns at once while the gate is
    // open.
    opened_.wait(lock, [this] { return open_; });
}

namespace {

bool isHostFormat(unsigned format)
{
    for (unsigned known : {0x10201u, 0x10202u, 0x10204u, 0x20101u, 0x20102u, 0x20104u}) {
        if (format == known)
            return true;
    }
    return false;
}

class FakeEncoderJob : public EncoderJob {
public:
    FakeEncoderJob(std::shared_ptr<FakeCodecState> state, const FrameDef& frameDef)
        : state_(std::move(state)), frameDef_(frameDef)
    {
    }

private:
    void doCopyExternalToLocal(const uint8_t* hostPixels, size_t hostRowBytes, unsigned hostFormat) override
    {
        if (state_->beforeCopy)
            state_->beforeCopy();
        // A host format of 0 falls back to the encoder's own frame format.
        const FrameDef frame(frameDef_.width, frameDef_.height, hostFormat != 0 ? hostFormat : frameDef_.format);
        if (!isHostFormat(frame.format))
            throw std::runtime_error("unhandled host format");
        // The whole frame, so that a host buffer used after the copy would show up under the
        // sanitizers.
        const size_t rowSize = size_t(frame.width) * frame.bytesPerPixel();
        // Host rows may be longer than the packed row (hostRowBytes >= rowSize), so each row is
        // copied on its own into a packed buffer.
        pixels_.resize(rowSize * size_t(frame.height));
        for (int row = 0; row < frame.height; ++row)
            std::memcpy(pixels_.data() + row * rowSize, hostPixels + row * hostRowBytes, rowSize);
        std::memcpy(&id_, pixels_.data(), sizeof id_);
        // A copy that threw on its format is not counted.
        ++state_->copies;
    }

    void doEncode(EncodeOutput& out) override
    {
        ++state_->encodesStarted;
        state_->passGate();
        // No sleep when max <= min. The delay depends only on seed and id, e.g. seed 2, frame 5
        // seeds 2*7919+5 = 15843, so a run repeats its timings.
        if (state_->maxDelayMicros > state_->minDelayMicros) {
            std::mt19937 random(state_->seed * 7919u + uint32_t(id_));
            std::uniform_int_distribution<int> delay(state_->minDelayMicros, state_->maxDelayMicros - 1);
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        }
        // Thrown after the gate and the delay, so encodesStarted already counts this frame.
        if (id_ == state_->failAtFrame)
            throw std::runtime_error("encode failed at frame " + std::to_string(id_));
        const std::string sample = sampleFor(id_, state_->sampleSize);
        out.bytes.assign(sample.begin(), sample.end());
    }

    std::shared_ptr<FakeCodecState> state_;
    FrameDef frameDef_;
    std::vector<uint8_t> pixels_;
    int64_t id_ = -1;
};

class FakeEncoder : public Encoder {
public:
    FakeEncoder(std::shared_ptr<FakeCodecState> state, const FrameDef& frameDef)
        : Encoder(std::make_unique<EncoderParametersBase>(frameDef, kCodecAlphaNone, std::array<char, 4>{'q', 'v', 'x', 'c'},
                                                          false, std::array<uint32_t, 2>{1, 1}, 4)),
          state_(std::move(state))
    {
    }

    std::unique_ptr<EncoderJob> create() override
    {
        ++state_->jobsMade;
        return std::make_unique<FakeEncoderJob>(state_, parameters().frameDef);
    }

private:
    std::shared_ptr<FakeCodecState> state_;
};

} // namespace

EncoderPtr makeFakeEncoder(std::shared_ptr<FakeCodecState> state, const FrameDef& frameDef)
{
    return EncoderPtr(new FakeEncoder(std::move(state), frameDef), [](Encoder* encoder) { delete encoder; });
}

std::vector<uint8_t> hostFrame(int64_t id)
{
    std::vector<uint8_t> pixels(kRowBytes * size_t(kFrameDef.height), 0x5a);
    std::memcpy(pixels.data(), &id, sizeof id);
    return pixels;
}

std::string sampleFor(int64_t id, size_t size)
{
    std::string sample(reinterpret_cast<const char*>(&id), sizeof id);
    // std::max stops the subtraction from wrapping: a size below 8 yields just the 8 id bytes;
    // size 48 gives 8 plus 40.
    sample += movie_test::sampleBytes(uint32_t(id), std::max(size, sizeof id) - sizeof id);
    return sample;
}

} // namespace session_test
