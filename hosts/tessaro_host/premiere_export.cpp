#include "premiere_export.h"

#include "command_line.h"
#include "movie_length.h"
#include "picture_source.h"
#include "plugin_folder.h"
#include "progress.h"
#include "same_file.h"
#include "sequence_rate.h"
#include "sound_source.h"

#include "hosts/premiere/export_job.h"
#include "hosts/premiere/plugin_library.h"
#include "hosts/premiere/premiere_host.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

using premiere_host::ParamChoice;

constexpr const char* kAlphaParam = "TESSAROIncludeAlphaChannel";
constexpr int kDefaultSoundRate = 44100;  // the exporter's

// The command's pictures as the sequence the host renders. A picture the source cannot give
// fails the export, and is said why.
class SourcePictures : public premiere_host::SequencePictures {
public:
    SourcePictures(std::unique_ptr<PictureSource> source, const ExportOptions& options, int64_t frames)
        : source_(std::move(source)), options_(options), progress_("exporting frame", frames)
    {
    }

    bool renderRows(int64_t frame, int width, int height, int firstRow, int rows, uint8_t* rgba) override
    {
        // Straight into the host's band of rows, without a picture of its own.
        if (width != source_->width() || height != source_->height() ||
            !source_->renderRows(frame, firstRow, rows, rgba)) {
            failure_ = missingPictureReason(options_.video, width, height, frame);
            return false;
        }
        if (firstRow + rows == height)
            progress_.update(frame + 1);
        return true;
    }

    // Why a picture was missing; empty when none was.
    const std::string& failure() const { return failure_; }

private:
    std::unique_ptr<PictureSource> source_;
    const ExportOptions& options_;
    Progress progress_;
    std::string failure_;
};

// The command's sound as the sequence's: 16-bit samples on the host's float scale, channels the
// sound lacks silent. Without --audio, a tone made at whatever rate the renderer asks for. Sound
// the source cannot give fails the export, and is said why.
class SourceSound : public premiere_host::SequenceSound {
public:
    SourceSound(const std::string& rawPcm, int channels, int64_t sampleFrames) : rawPcm_(rawPcm)
    {
        if (!rawPcm.empty())
            raw_ = makeRawPcm(rawPcm, channels, sampleFrames);
    }

    bool render(int64_t first, uint32_t count, float sampleRate, float* const* channels, int channelCount) override
    {
        SoundSource& source = soundFor(sampleRate, channelCount);
        const std::optional<int64_t> given = source.render(first, count, pcm_);
        if (!given) {
            failure_ = missingSoundReason(rawPcm_, source.channels(), first);
            return false;
        }
        const auto sourceChannels = size_t(source.channels());
        for (int c = 0; c < channelCount; ++c)
            for (uint32_t i = 0; i < count; ++i)
                channels[c][i] = int64_t(i) < *given && size_t(c) < sourceChannels
                                     ? float(pcm_[size_t(i) * sourceChannels + size_t(c)]) / 32767.0f
                                     : 0.0f;
        return true;
    }

    // Why sound was missing; empty when none was.
    const std::string& failure() const { return failure_; }

private:
    SoundSource& soundFor(float sampleRate, int channels)
    {
        if (raw_)
            return *raw_;
        if (!tone_ || toneRate_ != sampleRate || tone_->channels() != channels) {
            tone_ = makeTone(channels, int(sampleRate));
            toneRate_ = sampleRate;
        }
        return *tone_;
    }

    std::string rawPcm_;
    std::unique_ptr<SoundSource> raw_;
    std::unique_ptr<SoundSource> tone_;
    float toneRate_ = 0;
    std::vector<int16_t> pcm_;
    std::string failure_;
};

// The exporter's channel layouts: mono, stereo, 5.1.
int32_t channelTypeOf(int channels)
{
    return channels == 6 ? prAudioChannelType_51 : channels;
}

std::vector<ParamChoice> choicesOf(const ExportOptions& options)
{
    std::vector<ParamChoice> choices;
    if (options.quality)
        choices.push_back(ParamChoice::integer(kPrVideoQuality, *options.quality));
    if (options.alpha)
        choices.push_back(ParamChoice::integer(kAlphaParam, 1));
    if (options.audioRate)
        choices.push_back(ParamChoice::number(kPrAudioRatePerSecond, *options.audioRate));
    if (options.audioChannels)
        choices.push_back(ParamChoice::integer(kPrAudioNumChannels, channelTypeOf(*options.audioChannels)));
    return choices;
}

void describeSequence(premiere_host::ExportSource& source, const ExportOptions& options, prTime ticksPerFrame)
{
    source.setInt32(exSourceInfo_VideoWidth, options.width);
    source.setInt32(exSourceInfo_VideoHeight, options.height);
    source.setInt64(exSourceInfo_VideoFrameDuration, ticksPerFrame);
    source.setInt32(exSourceInfo_VideoFieldType, prFieldType_None);
    source.setInt32(exSourceInfo_PixelAspectNumerator, 1);
    source.setInt32(exSourceInfo_PixelAspectDenominator, 1);
}

// The exporter's answer (none when it answered success), the errors it posted to the host's
// events and, when the host refused to render the sequence, why.
std::string failureOf(const premiere_host::ExportOutcome& outcome, premiere_host::PremiereHost& host,
                      const SourcePictures& pictures, const SourceSound& sound)
{
    std::string text = "the export failed";
    if (outcome.answer != exResult_None)
        text += " (" + std::to_string(outcome.answer) + ")";
    for (const premiere_host::HostEvent& event : host.events().events())
        if (event.type == prEventType_Error)
            text += "\n  " + event.title + ": " + event.text;
    if (const std::string refusal = host.renderLoop().refusal(); !refusal.empty())
        text += "\n  the host did not render the sequence: " + refusal;
    if (!pictures.failure().empty())
        text += "\n  " + pictures.failure();
    if (!sound.failure().empty())
        text += "\n  " + sound.failure();
    if (!outcome.discarded.note.empty())
        text += "\n" + outcome.discarded.note;
    return text;
}

} // namespace

ExportReport runPremiereExport(const ExportOptions& options, const std::string& movie)
{
    SequencePictures pictures = sequencePictures(options.video, options.width, options.height, options.frames);
    const int64_t frames = pictures.frames;
    checkMovieLength({options.rateNumerator, options.rateDenominator}, options.host, frames,
                     options.withAudio ? options.audioRate.value_or(kDefaultSoundRate) : 0);
    const prTime ticksPerFrame = premiereTicksPerFrame({options.rateNumerator, options.rateDenominator});
    premiere_host::ExportRequest request;
    request.output = movie;
    if (ticksPerFrame < 1 || __builtin_mul_overflow(frames, ticksPerFrame, &request.endTime))
        throw std::invalid_argument("the sequence is too long for the host's clock");
    request.exportAudio = options.withAudio;
    request.choices = choicesOf(options);

    premiere_host::PremiereHost host;
    describeSequence(host.source(), options, ticksPerFrame);
    auto sourcePictures = std::make_unique<SourcePictures>(std::move(pictures.source), options, frames);
    const SourcePictures& rendered = *sourcePictures;  // the host's from here on
    host.renderLoop().setPictures(std::move(sourcePictures));
    const int channels = options.audioChannels.value_or(kDefaultChannels);
    auto sourceSound = std::make_unique<SourceSound>(options.audio, channels, options.audioSampleFrames);
    const SourceSound& heard = *sourceSound;  // the host's from here on
    host.sequenceAudio().setSound(std::move(sourceSound));
    const premiere_host::PluginLibrary plugin(pluginLibrary(pluginFolder(options.pluginDir), "TessaroPremierePlugin"));
    refuseWritingOverLoadedFiles({options.output});

    const auto start = std::chrono::steady_clock::now();
    const premiere_host::ExportOutcome outcome = premiere_host::runExportJob(host, plugin, request);
    ExportReport report;
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The exporter ends its sound track where the host could not give the sound and answers
    // success: a movie short of the user's sound is still a failed export.
    if (outcome.answer != exResult_None || !heard.failure().empty()) {
        // The exporter refused the export before it opened the file: nothing was written, a
        // refusal like the program's own.
        if (outcome.fileOpens == 0)
            throw CommandRefused(options.output + ": " + failureOf(outcome, host, rendered, heard));
        throw std::runtime_error(options.output + ": " + failureOf(outcome, host, rendered, heard));
    }
    if (const std::string left = host.outstanding(); !left.empty())
        std::fprintf(stderr, "tessaro-host: the plug-in did not give back:\n%s", left.c_str());
    report.frames = host.renderLoop().framesDelivered();
    report.attempts = outcome.fileOpens;
    report.videoSummary = outcome.videoSummary;
    report.audioSummary = outcome.audioSummary;
    return report;
}
