#pragma once

#include "codec_registration/codec_registry.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace session_test {

// A sample the fake decoder reads: the frame's id in four little-endian bytes, then padding.
inline std::string idSample(int32_t id, size_t padding = 24)
{
    std::string sample(4 + padding, char(0x5a));
    std::memcpy(sample.data(), &id, 4);
    return sample;
}

// A sample the fake decoder refuses.
inline std::string corruptSample()
{
    return "BAD!" + std::string(20, 'x');
}

// Stands in for the GPU decoder: a job "decodes" a sample by taking the id out of it and "copies
// the picture" by writing that id. Like the real job, it swaps the caller's buffer with its own.
class FakeDecoderJob : public DecoderJob {
public:
    explicit FakeDecoderJob(std::function<void(const std::vector<uint8_t>&)> beforeDecode)
        : beforeDecode_(std::move(beforeDecode))
    {
    }

private:
    void doDecode(std::vector<uint8_t>& sample) override
    {
        if (beforeDecode_)
            beforeDecode_(sample);
        if (sample.size() < 4 || std::memcmp(sample.data(), "BAD!", 4) == 0)
            throw std::runtime_error("bad frame - format not QVX1");
        std::memcpy(&id_, sample.data(), 4);
        std::swap(sample, previous_);
    }

    void doCopyLocalToExternal(uint8_t* hostPixels, size_t) const override { std::memcpy(hostPixels, &id_, 4); }

    std::function<void(const std::vector<uint8_t>&)> beforeDecode_;
    std::vector<uint8_t> previous_;
    int32_t id_ = -1;
};

// The id the job decoded last.
inline int32_t decodedId(const DecoderJob& job)
{
    int32_t id = -1;
    job.copyLocalToExternal(reinterpret_cast<uint8_t*>(&id), 4);
    return id;
}

// A decoder as the registry hands it out; beforeDecode runs on the worker at the start of each
// decode, with the sample. jobsMade, when given, counts the jobs it makes.
inline DecoderPtr makeFakeDecoder(std::function<void(const std::vector<uint8_t>&)> beforeDecode = nullptr,
                                  std::shared_ptr<std::atomic<int>> jobsMade = nullptr)
{
    class FakeDecoder : public Decoder {
    public:
        FakeDecoder(std::function<void(const std::vector<uint8_t>&)> beforeDecode,
                    std::shared_ptr<std::atomic<int>> jobsMade)
            : Decoder(std::make_unique<DecoderParametersBase>(FrameDef(64, 48, kHostFormatPremiere16))),
              beforeDecode_(std::move(beforeDecode)),
              jobsMade_(std::move(jobsMade))
        {
        }
        std::unique_ptr<DecoderJob> create() override
        {
            if (jobsMade_)
                ++*jobsMade_;
            return std::make_unique<FakeDecoderJob>(beforeDecode_);
        }
        PictureSize pictureSizeOf(const std::vector<uint8_t>&) const override
        {
            const FrameDef& frame = parameters().frameDef;
            return {uint32_t(frame.width), uint32_t(frame.height)};
        }

    private:
        std::function<void(const std::vector<uint8_t>&)> beforeDecode_;
        std::shared_ptr<std::atomic<int>> jobsMade_;
    };
    return DecoderPtr(new FakeDecoder(std::move(beforeDecode), std::move(jobsMade)),
                      [](Decoder* decoder) { delete decoder; });
}

} // namespace session_test
