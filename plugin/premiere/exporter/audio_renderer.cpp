/*
 * Wraps two host resources for the sound pass: an audio renderer made by the sequence audio suite,
 * and a block of host memory. Each is handed back in its destructor. Both constructors throw
 * rather than leave an object without its resource.
 */
#include "plugin/premiere/exporter/audio_renderer.h"

#include <stdexcept>

AudioRenderer::AudioRenderer(const PrSDKSequenceAudioSuite& suite, prPluginID plugin, prTime startTime,
                             int32_t channelType, float sampleRate, prTime ticksPerFrame)
    : suite_(suite), plugin_(plugin)
{
    if (suite_.MakeAudioRenderer(plugin, startTime, channelType, prAudioSampleType_32BitFloat, &id_, sampleRate) !=
        prSuiteError_None)
        // Without a renderer there would be an empty sound track, reported as a success.
        throw std::runtime_error("could not create audio renderer");
    // The block size is checked once here, so a host that announces none fails before any output
    // exists. The renderer is released by hand because a constructor that throws never runs the
    // destructor.
    try {
        maxBlip(ticksPerFrame);
    } catch (...) {
        suite_.ReleaseAudioRenderer(plugin_, id_);
        throw;
    }
}

AudioRenderer::~AudioRenderer()
{
    suite_.ReleaseAudioRenderer(plugin_, id_);
}

int32_t AudioRenderer::maxBlip(prTime ticksPerFrame) const
{
    int32_t frames = 0;
    // A failed query is treated as a block of 0 frames, so it throws just like an empty answer.
    if (suite_.GetMaxBlip(id_, ticksPerFrame, &frames) != prSuiteError_None)
        frames = 0;
    // A block of no sample would never end the sound track.
    if (frames <= 0)
        throw std::runtime_error("invalid audio block size from host");
    return frames;
}

prSuiteError AudioRenderer::getAudio(uint32_t frameCount, float** channelBuffers) const
{
    return suite_.GetAudio(id_, frameCount, channelBuffers, 0);
}

HostBlock::HostBlock(const PrSDKMemoryManagerSuite& suite, size_t bytes)
    : suite_(&suite), block_(bytes <= UINT32_MAX ? suite.NewPtr(uint32_t(bytes)) : nullptr)
{
    if (!block_)
        throw std::runtime_error("could not allocate audio buffers");
}

HostBlock::~HostBlock()
{
    if (block_)
        suite_->DisposePtr(block_);
}

// The source is nulled so that only one destructor disposes of the block.
HostBlock::HostBlock(HostBlock&& other) noexcept : suite_(other.suite_), block_(other.block_)
{
    other.block_ = nullptr;
}
