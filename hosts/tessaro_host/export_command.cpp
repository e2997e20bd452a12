#include "export_command.h"

#include "command_line.h"
#include "host_frame.h"
#include "picture_source.h"
#include "progress.h"
#include "sound_source.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/frame_def.h"
#include "movie/frame_rate_snapping.h"
#include "movie/movie_writer.h"
#include "movie/stdio_movie_file.h"
#include "session/exporter.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr int64_t kGeneratedFrames = 90;
constexpr int64_t kAudioBlock = 1024;

// Sample frames of sound that play before video frame `frame` starts.
int64_t soundFramesBefore(int64_t frame, const Rational& rate, int sampleRate)
{
    return frame * rate.denominator * sampleRate / rate.numerator;
}

class ExportAttempt {
public:
    ExportAttempt(const ExportOptions& options, Rational rate, int64_t frames, PictureSource& pictures,
                  SoundSource* sound)
        : options_(options), rate_(rate), frames_(frames), pictures_(pictures), sound_(sound),
          premiere_(isPremiereFormat(options.format))
    {
    }

    // Returns the number of frames dispatched.
    int64_t run(bool reserveHeader)
    {
        const MovieErrorCallback onError = [](const char* text) { std::fprintf(stderr, "tessaro-host: %s\n", text); };
        MovieFile file = createMovieFile(options_.output, onError);
        file.open();

        const CodecDetails& details = CodecRegistry::details();
        const FrameDef frameDef(options_.width, options_.height, options_.format);
        EncoderPtr encoder = CodecRegistry::codec()->encoderFactory(std::make_unique<EncoderParametersBase>(
            frameDef, kCodecAlphaPresent, details.fourCC, false, std::array<uint32_t, 2>{0, 0}, options_.quality));
        auto writer = std::make_unique<MovieWriter>(details.fourCC, details.shortName, options_.width,
                                                    options_.height, encoder->encodedBitDepth(), rate_, int(frames_),
                                                    0, file, onError, reserveHeader);
        if (sound_)
            writer->addAudioStream(sound_->channels(), options_.audioRate, 2, kAudioSigned);
        writer->writeHeader();
        if (sound_ && premiere_)
            writeWholeSoundTrack(*writer);

        Exporter exporter(std::move(encoder), std::move(writer));
        pictures_.rewind();
        Progress progress("exporting frame", frames_);
        int64_t frame = 0;
        for (; frame < frames_; ++frame) {
            if (!pictures_.render(frame, rgba_))
                break;
            toHostFrame(rgba_.data(), options_.width, options_.height, options_.format, hostFrame_);
            if (sound_ && !premiere_)
                dispatchSoundOfFrame(exporter, frame);
            exporter.dispatchVideo(frame, hostFrame_.pixels.data(), hostFrame_.rowBytes, 0);
            progress.update(frame + 1);
        }
        exporter.close();
        return frame;
    }

private:
    int64_t soundLength() const { return soundFramesBefore(frames_, rate_, options_.audioRate); }

    void writeWholeSoundTrack(MovieWriter& writer)
    {
        const int64_t total = soundLength();
        for (int64_t position = 0; position < total;) {
            const int64_t given = sound_->render(position, std::min(kAudioBlock, total - position), pcm_);
            if (given == 0)
                break;
            writer.writeAudioFrame(reinterpret_cast<const uint8_t*>(pcm_.data()), pcm_.size() * 2, position);
            position += given;
        }
    }

    void dispatchSoundOfFrame(const Exporter& exporter, int64_t frame)
    {
        const int64_t first = soundFramesBefore(frame, rate_, options_.audioRate);
        const int64_t end = soundFramesBefore(frame + 1, rate_, options_.audioRate);
        if (end > first && sound_->render(first, end - first, pcm_) > 0)
            exporter.dispatchAudio(first, reinterpret_cast<const uint8_t*>(pcm_.data()), pcm_.size() * 2);
    }

    const ExportOptions& options_;
    Rational rate_;
    int64_t frames_;
    PictureSource& pictures_;
    SoundSource* sound_;
    bool premiere_;
    std::vector<uint8_t> rgba_;
    HostFrame hostFrame_;
    std::vector<int16_t> pcm_;
};

} // namespace

ExportOptions parseExportOptions(const std::vector<std::string>& words)
{
    const CommandLine line(words,
                           {"--size", "--rate", "--frames", "--quality", "--format", "--video", "--audio",
                            "--audio-rate", "--audio-channels"},
                           {"--no-audio"});
    if (line.positional().size() != 1)
        throw std::invalid_argument("export needs exactly one output file");
    ExportOptions options;
    options.output = line.positional()[0];
    if (line.has("--size"))
        parseSize(line.text("--size", ""), options.width, options.height);
    if (line.has("--rate"))
        parseRate(line.text("--rate", ""), options.rate.numerator, options.rate.denominator);
    options.frames = line.integer("--frames", -1, 0, 10000000);
    options.quality = int(line.integer("--quality", 4, 1, 5));
    if (line.has("--format")) {
        options.format = parseFormatCode(line.text("--format", ""));
        if (!isHostFrameFormat(options.format))
            throw std::invalid_argument("--format must be one of 0x10201 0x10202 0x10204 0x20101 0x20102 0x20104");
    }
    options.video = line.text("--video", "");
    options.audio = line.text("--audio", "");
    options.audioRate = int(line.integer("--audio-rate", 48000, 1, 384000));
    options.audioChannels = int(line.integer("--audio-channels", 2, 1, 8));
    options.withAudio = !line.has("--no-audio");
    return options;
}

ExportReport runExport(const ExportOptions& options)
{
    int64_t frames = options.frames;
    std::unique_ptr<PictureSource> pictures;
    if (options.video.empty()) {
        pictures = makeGeneratedPictures(options.width, options.height);
        if (frames < 0)
            frames = kGeneratedFrames;
    } else {
        const int64_t available = rawVideoFrameCount(options.video, options.width, options.height);
        frames = frames < 0 ? available : std::min(frames, available);
        pictures = makeRawVideoPictures(options.video, options.width, options.height);
    }
    std::unique_ptr<SoundSource> sound;
    if (options.withAudio)
        sound = options.audio.empty() ? makeTone(options.audioChannels, options.audioRate)
                                      : makeRawPcm(options.audio, options.audioChannels);

    const Rational rate = SimplifyAndSnapToMpegFrameRate(options.rate);
    ExportAttempt attempt(options, rate, frames, *pictures, sound.get());
    ExportReport report;
    const auto start = std::chrono::steady_clock::now();
    report.attempts = 1;
    try {
        report.frames = attempt.run(isPremiereFormat(options.format));
    } catch (const MovieWriterInvalidData&) {
        // The movie header outgrew the space reserved for it: export once more without it.
        report.attempts = 2;
        report.frames = attempt.run(false);
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.bytes = std::filesystem::file_size(options.output);
    return report;
}
