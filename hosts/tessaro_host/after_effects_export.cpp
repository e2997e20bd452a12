#include "after_effects_export.h"

#include "command_line.h"
#include "file_kinds.h"
#include "host_names.h"
#include "movie_length.h"
#include "options_dialog.h"
#include "picture_source.h"
#include "plugin_folder.h"
#include "progress.h"
#include "same_file.h"
#include "sequence_rate.h"
#include "sound_source.h"

#include "hosts/after_effects/after_effects_host.h"
#include "hosts/after_effects/plugin_library.h"
#include "hosts/after_effects/project.h"
#include "hosts/after_effects/render_queue.h"
#include "hosts/after_effects/sound_samples.h"
#include "hosts/after_effects/world_pixels.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

constexpr int kDefaultSoundRate = 48000;

// The output's settings as the render queue item and its output module give them.
ae_host::OutputSpecSettings outputSettingsOf(const ExportOptions& options, const std::string& movie, int64_t frames)
{
    ae_host::OutputSpecSettings settings;
    settings.path = pluginFileName(movie, "the movie to export");
    settings.width = options.width;
    settings.height = options.height;
    settings.depth = A_short(options.depth * (options.alpha ? 4 : 3));
    setAfterEffectsTiming({options.rateNumerator, options.rateDenominator}, frames, settings);
    settings.soundRate = options.withAudio ? options.audioRate.value_or(kDefaultSoundRate) : 0;
    settings.soundChannels = AEIO_SndChannels(options.audioChannels.value_or(kDefaultChannels));
    settings.soundSampleSize = AEIO_SndSampleSize(options.audioBytes);
    settings.soundEncoding = options.audioUnsigned ? AEIO_E_UNSIGNED_PCM : AEIO_E_SIGNED_PCM;
    return settings;
}

// The command's pictures painted into the render's worlds.
// A picture the source cannot give fails the render, and is said why.
class WorldPainter {
public:
    WorldPainter(std::unique_ptr<PictureSource> source, const ExportOptions& options, int64_t frames)
        : source_(std::move(source)), options_(options), progress_("exporting frame", frames)
    {
    }

    bool operator()(int64_t frame, PF_EffectWorld& world, PF_PixelFormat format)
    {
        if (!source_->render(frame, rgba_) || rgba_.size() != size_t(world.width) * size_t(world.height) * 4) {
            failure_ = missingPictureReason(options_.video, world.width, world.height, frame);
            return false;
        }
        ae_host::paintWorld(rgba_.data(), world, format);
        progress_.update(frame + 1);
        return true;
    }

    // Why a picture was missing; empty when none was.
    const std::string& failure() const { return failure_; }

private:
    std::unique_ptr<PictureSource> source_;
    const ExportOptions& options_;
    std::vector<uint8_t> rgba_;
    Progress progress_;
    std::string failure_;
};

// The command's sound in the output's sample format; what the sound lacks is silence. Sound the
// source cannot give fails the render, and is said why.
class SoundChunks {
public:
    SoundChunks(const ExportOptions& options, const ae_host::OutputSpecSettings& settings)
        : source_(options.audio.empty() ? makeTone(settings.soundChannels, int(settings.soundRate))
                                        : makeRawPcm(options.audio, settings.soundChannels,
                                                     options.audioSampleFrames)),
          options_(options), settings_(settings)
    {
    }

    bool operator()(int64_t first, int64_t count, std::vector<uint8_t>& bytes)
    {
        const std::optional<int64_t> given = source_->render(first, count, pcm_);
        if (!given) {
            failure_ = missingSoundReason(options_.audio, settings_.soundChannels, first);
            return false;
        }
        pcm_.resize(size_t(count) * size_t(settings_.soundChannels));
        std::fill(pcm_.begin() + std::min<int64_t>(*given, count) * settings_.soundChannels, pcm_.end(), int16_t(0));
        ae_host::toSoundFormat(pcm_.data(), pcm_.size(), settings_.soundSampleSize, settings_.soundEncoding, bytes);
        return true;
    }

    // Why sound was missing; empty when none was.
    const std::string& failure() const { return failure_; }

private:
    std::unique_ptr<SoundSource> source_;
    const ExportOptions& options_;
    ae_host::OutputSpecSettings settings_;
    std::vector<int16_t> pcm_;
    std::string failure_;
};

// A new output module with the module's defaults.
AEIO_OutSpecH addOutputModule(ae_host::Project& project, const ae_host::OutputSpecSettings& settings)
{
    AEIO_OutSpecH spec = nullptr;
    A_Boolean interacted = 0;
    if (const A_Err result = project.addOutputModule(settings, &spec, &interacted))
        throw std::runtime_error("the output module could not be added (" + std::to_string(result) + ")");
    return spec;
}

// The quality as a user sets it in After Effects: chosen by its title in the module's options
// window. The host never writes the module's own saved form of its options.
void chooseQuality(ae_host::OutputModule& module, AEIO_OutSpecH spec, int quality)
{
    static const char* const kTitles[] = {"Good", "Very Good", "Excellent", "Optimal", "Best"};
    runOptionsDialog(module, spec, std::string("Quality=") + kTitles[quality - 1] + ",OK");
}

// The output module's description of its settings, its lines joined.
std::string videoSummaryOf(ae_host::OutputModule& module, AEIO_OutSpecH spec)
{
    AEIO_Verbiage verbiage{};
    if (module.outputInfo(spec, &verbiage) != A_Err_NONE)
        return {};
    std::string summary;
    for (const char c : std::string(verbiage.info))
        summary += c == '\r' ? std::string(", ") : std::string(1, c);
    return summary;
}

// What the render failed at and why: the reason the pictures or the sound could not be had, or
// the callback's answer.
std::string whyTheRenderFailed(const ae_host::RenderOutcome& outcome, const WorldPainter& painter,
                               const SoundChunks& sound)
{
    for (const std::string* reason : {&painter.failure(), &sound.failure()})
        if (!reason->empty())
            return outcome.failed + ": " + *reason;
    return outcome.failed + " answered " + std::to_string(outcome.result);
}

std::string audioSummaryOf(const ae_host::OutputSpecSettings& settings)
{
    return std::to_string(int(settings.soundRate)) + " Hz, " + std::to_string(settings.soundChannels) +
           " channels, " + (settings.soundEncoding == AEIO_E_UNSIGNED_PCM ? "unsigned " : "signed ") +
           std::to_string(8 * settings.soundSampleSize) + "-bit";
}

} // namespace

ExportReport runAfterEffectsExport(const ExportOptions& options, const std::string& movie)
{
    SequencePictures pictures = sequencePictures(options.video, options.width, options.height, options.frames);
    checkMovieLength({options.rateNumerator, options.rateDenominator}, options.host, pictures.frames,
                     options.withAudio ? options.audioRate.value_or(kDefaultSoundRate) : 0);
    const ae_host::OutputSpecSettings settings = outputSettingsOf(options, movie, pictures.frames);

    ae_host::AfterEffectsHost host;
    const ae_host::PluginLibrary plugin(pluginLibrary(pluginFolder(options.pluginDir), "TessaroAfterEffectsPlugin"));
    refuseWritingOverLoadedFiles({options.output});
    if (const A_Err result = host.registerPlugin(plugin.entryPoint()))
        throw std::runtime_error("the output module could not be registered (" + std::to_string(result) + ")");
    ae_host::OutputModule module(host);
    ae_host::Project project(host, module);
    const AEIO_OutSpecH spec = addOutputModule(project, settings);
    try {
        if (options.quality)
            chooseQuality(module, spec, *options.quality);
        if (options.dialog)
            runOptionsDialog(module, spec, options.dialogScript);
    } catch (...) {
        project.close();
        host.shutDown();
        throw;
    }

    ExportReport report;
    report.videoSummary = videoSummaryOf(module, spec);
    report.audioSummary = audioSummaryOf(settings);
    WorldPainter painter(std::move(pictures.source), options, pictures.frames);
    SoundChunks sound(options, settings);
    ae_host::RenderSources sources;
    sources.picture = [&painter](int64_t frame, PF_EffectWorld& world, PF_PixelFormat format) {
        return painter(frame, world, format);
    };
    if (options.withAudio)
        sources.sound = [&sound](int64_t first, int64_t count, std::vector<uint8_t>& bytes) {
            return sound(first, count, bytes);
        };
    // A render that stops at its start and leaves the movie's file as it was has written nothing.
    const std::optional<FileState> before = fileStateOf(movie);
    const auto start = std::chrono::steady_clock::now();
    const ae_host::RenderOutcome outcome = ae_host::RenderQueue(host, module).render(spec, sources);
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    project.close();
    host.shutDown();
    if (outcome.result != A_Err_NONE) {
        const std::string failure = options.output + ": the render failed: " +
                                    whyTheRenderFailed(outcome, painter, sound) +
                                    (outcome.discarded.note.empty() ? "" : "\n" + outcome.discarded.note);
        // The module refused the render at its start, with nothing written: a refusal like the
        // program's own.
        if (outcome.failed == "AEIO_StartAdding" && fileStateOf(movie) == before)
            throw CommandRefused(failure);
        throw std::runtime_error(failure);
    }
    for (const std::string& left : host.leftovers())
        std::fprintf(stderr, "tessaro-host: the plug-in did not give back %s\n", left.c_str());
    report.frames = outcome.frames;
    report.attempts = 1;
    return report;
}
