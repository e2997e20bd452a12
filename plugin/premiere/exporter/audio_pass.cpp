/*
 * Renders the export's sound track block by block through the host and writes each block into the
 * movie as interleaved 16-bit samples. SoundTrackTools holds the renderer and the host memory
 * blocks for one pass. renderAndWriteAllAudio takes ownership of those tools and loops until the
 * track's sample frames are used up or the host fails, reporting the last host answer through
 * savedCode. A scoped ProgressText sets the host's progress string for the pass and clears it on
 * every exit.
 */
#include "plugin/premiere/exporter/audio_pass.h"

#include "codec_registration/logging.h"
#include "codec_registration/sdk_string_convert.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every float and interleaved block is sized for this many sample frames, so no request to the
// host may be larger.
constexpr int64_t kBlockFrames = 1024;
// The share of the host's progress bar the sound track fills.
constexpr float kAudioProgress = 0.06f;

// The progress text while the sound is rendered; empty again on every way out.
class ProgressText {
public:
    ProgressText(const PrSDKExportProgressSuite* suite, prPluginID plugin, const std::wstring& text)
        : suite_(suite), plugin_(plugin)
    {
        set(text);
    }
    ~ProgressText() { set(L""); }
    ProgressText(const ProgressText&) = delete;
    ProgressText& operator=(const ProgressText&) = delete;

    void fraction(float done) const
    {
        // Either the suite or the operation may be absent, and then progress is simply not shown.
        if (suite_ && suite_->UpdateProgressPercent)
            suite_->UpdateProgressPercent(plugin_, done);
    }

private:
    void set(const std::wstring& text) const
    {
        if (!suite_ || !suite_->SetProgressString)
            return;
        // The text is converted into a fixed buffer of kPrMaxPath UTF-16 units before the host
        // sees it.
        prUTF16Char units[kPrMaxPath];
        SDKStringConvert::to_buffer(text, units);
        suite_->SetProgressString(plugin_, units);
    }

    const PrSDKExportProgressSuite* suite_;
    prPluginID plugin_;
};

} // namespace

SoundTrackTools::SoundTrackTools(const ExportSettings& settings, const exDoExportRec& record,
                                 const ExportInputs& inputs)
    : renderer_(*settings.sequenceAudioSuite, record.pluginID, record.startTime, inputs.channelType,
                inputs.hostSampleRate, inputs.ticksPerFrame)
{
    // There is one float block per channel, each holding kBlockFrames floats, and channelBuffers_
    // lists their addresses in channel order for GetAudio.
    const auto channels = size_t(inputs.channels);
    channelBlocks_.reserve(channels);
    for (size_t c = 0; c < channels; ++c) {
        channelBlocks_.emplace_back(*settings.memorySuite, kBlockFrames * sizeof(float));
        channelBuffers_.push_back(channelBlocks_.back().as<float>());
    }
    // All channels sit side by side in this block: stereo, for example, needs 2 × 1024 × 2 = 4096
    // bytes.
    interleaved_.emplace(*settings.memorySuite, channels * kBlockFrames * sizeof(int16_t));
}

void renderAndWriteAllAudio(const exDoExportRec& record, const ExportSettings& settings, const ExportInputs& inputs,
                            std::unique_ptr<SoundTrackTools> tools, MovieWriter& writer, int& savedCode)
{
    // The const local releases the tools when the function returns or throws, blocks first and
    // renderer last.
    const std::unique_ptr<SoundTrackTools> sound = std::move(tools);
    // The range in ticks divided by ticks per sample gives the sample frames, truncated: 96001
    // ticks at 2 ticks per sample give 48000 frames.
    const int64_t total = (record.endTime - record.startTime) / inputs.ticksPerSample;
    const auto channels = size_t(inputs.channels);
    const ProgressText progress(settings.progressSuite, record.pluginID, L"Preparing Audio...");

    int64_t position = 0;
    prSuiteError result = prSuiteError_None;
    // remaining counts down to exactly 0 because no block is larger than what remains. A total of
    // 0 never enters the loop, so the progress division below never sees 0.
    for (int64_t remaining = total; remaining != 0 && result == prSuiteError_None;) {
        // The host's limit is asked again for every block. maxBlip throws on a limit not above 0,
        // so the loop cannot stall on empty blocks.
        const int64_t largest = sound->renderer().maxBlip(inputs.ticksPerFrame);
        // The block is the smallest of the buffer size, the host's limit and what remains: with
        // 2500 frames left and a limit of 1600, the blocks are 1024, 1024 and 452.
        const auto frames = uint32_t(std::min({kBlockFrames, largest, remaining}));
        result = sound->renderer().getAudio(frames, sound->channelBuffers());
        if (result != prSuiteError_None) {
            KST_WARNING("sound track ends early at sample frame ", position, ": the host answered ", result,
                        " for its audio");
            break;
        }
        settings.audioSuite->ConvertAndInterleaveTo16BitInteger(sound->channelBuffers(), sound->interleaved(),
                                                                uint32_t(channels), frames);
        // The byte count is frames × channels × 2, and the block's place in the track is given as
        // its first sample frame.
        writer.writeAudioFrame(reinterpret_cast<const uint8_t*>(sound->interleaved()),
                               size_t(frames) * channels * sizeof(int16_t), position);
        position += frames;
        remaining -= frames;
        // Progress grows from 0 up to kAudioProgress: halfway through the track it reports 0.03.
        progress.fraction(float(position) / float(total) * kAudioProgress);
    }
    // This is prSuiteError_None when every block rendered, otherwise the host's error from the
    // block that ended the loop.
    savedCode = result;
}
