#pragma once

#include "platform/premiere_sdk/pr_audio_suites.h"
#include "platform/premiere_sdk/pr_memory_suite.h"

#include <cstddef>
#include <cstdint>

// One of the host's audio renderers of the sequence, in 32-bit float, released with the object.
class AudioRenderer {
public:
    // Throws "could not create audio renderer" when the host makes none, and "invalid audio block
    // size from host" when the largest block it announces for a frame of ticksPerFrame is not
    // above 0.
    AudioRenderer(const PrSDKSequenceAudioSuite& suite, prPluginID plugin, prTime startTime, int32_t channelType,
                  float sampleRate, prTime ticksPerFrame);
    ~AudioRenderer();
    AudioRenderer(const AudioRenderer&) = delete;
    AudioRenderer& operator=(const AudioRenderer&) = delete;

    // The largest block for a frame of ticksPerFrame; throws as the constructor does when it is
    // not above 0.
    int32_t maxBlip(prTime ticksPerFrame) const;
    // The next frameCount sample frames into one buffer per channel; the host's answer.
    prSuiteError getAudio(uint32_t frameCount, float** channelBuffers) const;

private:
    const PrSDKSequenceAudioSuite& suite_;
    prPluginID plugin_;
    uint32_t id_ = 0;
};

// A block of the host's memory for the sound pass, given back with the object.
class HostBlock {
public:
    // Throws "could not allocate audio buffers" when the host has no memory for it.
    HostBlock(const PrSDKMemoryManagerSuite& suite, size_t bytes);
    ~HostBlock();
    HostBlock(HostBlock&& other) noexcept;
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;
    HostBlock& operator=(HostBlock&&) = delete;

    template <typename T>
    T* as() const
    {
        return reinterpret_cast<T*>(block_);
    }

private:
    const PrSDKMemoryManagerSuite* suite_;
    prPtr block_;
};
