#include "movie/movie_reader.h"

#include "codec_registration/four_char_code.h"
#include "movie/audio_packet_span.h"
#include "movie/audio_time_base.h"
#include "movie/ffmpeg_error.h"
#include "movie/pcm_codecs.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
#include <libavutil/rational.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// What a callback answers for a file that failed: FFmpeg's code for an input/output error. Its -1
// would read as "Operation not permitted", and means something else from a seek (seekFailure).
constexpr int kFailed = AVERROR(EIO);

constexpr const char* kUnhandledTimeBase = "unhandled audio time base";
constexpr const char* kBetweenSamples = "audio timestamp between samples";
constexpr const char* kDurationOutOfRange = "audio stream duration out of range";

// Without a file size to bound it, no audio track is believed to hold more than this.
constexpr int64_t kUnknownFileAudioBytes = int64_t(1) << 30;

// The movie names other files (data references); outside input never decides what else is opened.
int refuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

struct PacketUnref {
    AVPacket* packet;
    ~PacketUnref() { av_packet_unref(packet); }
};

std::runtime_error frameError(const char* context, int frame, const std::string& reason)
{
    return std::runtime_error(context + std::to_string(frame) + " - " + reason);
}

// Why a seek in the movie failed, in words. The demuxer answers -1, which FFmpeg's text takes for
// "Operation not permitted", when the movie's sample table has no sample at the time asked for
// (the reader's own callbacks never answer -1).
std::string seekFailure(int result)
{
    if (result == AVERROR(EPERM))
        return "the movie is damaged: it has no sample at that time";
    return ffmpegErrorText(result);
}

bool isPositive(AVRational value)
{
    return value.num > 0 && value.den > 0;
}

} // namespace

AudioDef getAVCodecParams(const AVCodecParameters& parameters)
{
    if (const PcmCodec* codec = pcmCodecOf(parameters.codec_id)) {
        AudioDef def;
        def.channels = parameters.ch_layout.nb_channels;
        def.sampleRate = parameters.sample_rate;
        def.bytesPerSample = codec->bytesPerSample;
        def.encoding = codec->encoding;
        return def;
    }
    throw std::runtime_error("unhandled audio codec id");
}

MovieReader::MovieReader(std::array<char, 4> codecTag, int64_t fileSize, ReadFn read, SeekFn seek, LogFn log,
                         CloseFn close, size_t ioBufferBytes)
    : fileSize_(fileSize),
      bufferSize_(ioBufferBytes),
      read_(std::move(read)),
      seek_(std::move(seek)),
      log_(std::move(log)),
      close_(std::move(close))
{
    try {
        open(codecTag);
    } catch (...) {
        closeFile();
        formatContext_.reset();  // before the I/O context it reads through
        throw;
    }
}

MovieReader::~MovieReader()
{
    closeFile();
    sampleCache_.reset();
    formatContext_.reset();
    ioContext_.reset();
}

void MovieReader::open(std::array<char, 4> codecTag)
{
    packet_.reset(av_packet_alloc());
    if (!packet_)
        throw std::runtime_error("couldn't allocate packet");
    ioContext_ = makeIOContext(bufferSize_, false, this, &c_onRead, nullptr, &c_onSeek, "couldn't allocate read buffer");

    const AVInputFormat* mov = av_find_input_format("mov");
    AVFormatContext* context = avformat_alloc_context();
    if (!context || !mov) {
        avformat_free_context(context);
        throw std::runtime_error("couldn't allocate format context");
    }
    context->pb = ioContext_.get();
    context->io_open = &refuseToOpen;
    AVDictionary* options = nullptr;
    const DictGuard freeOptions(&options);
    av_dict_set(&options, "ignore_editlist", "1", 0);
    if (avformat_open_input(&context, nullptr, mov, &options) < 0)
        throw std::runtime_error("format could not open input");  // the failed open freed the context
    formatContext_.reset(context);

    // The durations the tracks give. Finding the stream information replaces the duration of a
    // stream none of whose packets it could read (sound cut off with the end of the file) with the
    // whole movie's: sound the file never held.
    std::vector<int64_t> trackDurations;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        trackDurations.push_back(context->streams[i]->duration);
    if (avformat_find_stream_info(context, nullptr) < 0)
        throw std::runtime_error("Failed to retrieve input stream information");

    const uint32_t tag = memoryOrderCode(codecTag);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters& parameters = *context->streams[i]->codecpar;
        if (parameters.codec_type == AVMEDIA_TYPE_AUDIO)
            audioIndex_ = int(i);
        else if (parameters.codec_type == AVMEDIA_TYPE_VIDEO && parameters.codec_tag == tag)
            chooseVideoStream(*context->streams[i]);
    }
    if (videoIndex_ == -1)
        throw std::runtime_error("could not find video stream");
    // Frame numbers become timestamps through the rate and the time base.
    const AVStream& video = *context->streams[videoIndex_];
    if (!isPositive(video.r_frame_rate))
        throw std::runtime_error("video stream has no valid frame rate");
    if (!isPositive(video.time_base))
        throw std::runtime_error("video stream has no valid time base");
    const int g = std::gcd(video.r_frame_rate.num, video.r_frame_rate.den);
    rateNumerator_ = video.r_frame_rate.num / g;
    rateDenominator_ = video.r_frame_rate.den / g;

    if (audioIndex_ != -1) {
        const bool tracked = size_t(audioIndex_) < trackDurations.size() &&
                             trackDurations[size_t(audioIndex_)] != AV_NOPTS_VALUE;
        if (!prepareAudio(tracked ? trackDurations[size_t(audioIndex_)] : context->streams[audioIndex_]->duration))
            audioIndex_ = -1;
    }
    // The demuxer need not even look at the samples of streams that are never read.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (int(i) != videoIndex_ && int(i) != audioIndex_)
            context->streams[i]->discard = AVDISCARD_ALL;
    }
}

void MovieReader::chooseVideoStream(const AVStream& stream)
{
    videoIndex_ = stream.index;
    width_ = stream.codecpar->width;
    height_ = stream.codecpar->height;
    numFrames_ = std::max<int64_t>(stream.nb_frames, 0);
}

bool MovieReader::prepareAudio(int64_t streamDuration)
{
    const AVStream& stream = *formatContext_->streams[audioIndex_];
    // The thrown text is the same for every codec; the log says which one it was.
    if (!pcmCodecOf(stream.codecpar->codec_id))
        report(("sound coded as " + std::string(avcodec_get_name(stream.codecpar->codec_id)) +
                ": only 8-, 16- and 32-bit integer PCM, little-endian, is read")
                   .c_str());
    const AudioDef def = getAVCodecParams(*stream.codecpar);
    if (def.channels < 1)
        throw std::runtime_error("unhandled audio channel count");
    // Sound that cannot be counted in samples is left out; the pictures are still worth reading.
    const std::optional<AudioTimeBase> timeBase = AudioTimeBase::of(stream.time_base, def.sampleRate);
    if (!timeBase) {
        leaveSoundOut(std::string(kUnhandledTimeBase) + " " + std::to_string(stream.time_base.num) + "/" +
                      std::to_string(stream.time_base.den) + " at " + std::to_string(def.sampleRate) + " Hz");
        return false;
    }
    if (streamDuration < 0)
        throw std::runtime_error(kDurationOutOfRange);
    if (!timeBase->isOnSample(streamDuration)) {
        leaveSoundOut(kBetweenSamples);
        return false;
    }
    // The whole track is allocated now: the file must be able to hold what its header claims.
    const int64_t duration = timeBase->toSampleFrames(streamDuration);
    const size_t frameBytes = size_t(def.bytesPerSample) * size_t(def.channels);
    const int64_t limit = fileSize_ >= 0 ? fileSize_ : kUnknownFileAudioBytes;
    if (uint64_t(duration) > uint64_t(limit) / frameBytes)
        throw std::runtime_error(kDurationOutOfRange);

    audioDuration_ = duration;
    audioTimeBase_ = timeBase;
    audioDef_ = std::make_unique<AudioDef>(def);
    sampleCache_ = std::make_unique<SampleCache>(
        size_t(audioDuration_), frameBytes,
        [this](size_t startFrame, uint8_t* buffer, size_t bufferBytes) { return loadAudio(startFrame, buffer, bufferBytes); });
    return true;
}

const AudioDef& MovieReader::audioDef() const
{
    if (!audioDef_)
        throw std::runtime_error("no audio");
    return *audioDef_;
}

size_t MovieReader::numAudioFrames() const
{
    if (!sampleCache_)
        throw std::runtime_error("no audio");
    return sampleCache_->numFrames();
}

int MovieReader::readPacketOf(int index)
{
    for (;;) {
        const int result = av_read_frame(formatContext_.get(), packet_.get());
        if (result < 0 || packet_->stream_index == index)
            return result;
        av_packet_unref(packet_.get());
    }
}

void MovieReader::readVideoFrame(int frame, std::vector<uint8_t>& out)
{
    static const char* const kSeekContext = "could not seek to read frame ";
    static const char* const kReadContext = "could not read frame ";
    // The demuxer would answer a frame outside the movie with its first or last sample.
    if (frame < 0 || frame >= numFrames_)
        throw frameError(kReadContext, frame, "frame out of range");

    const AVStream& stream = *formatContext_->streams[videoIndex_];
    const AVRational rate = stream.r_frame_rate;
    const AVRational timeBase = stream.time_base;
    const int64_t timestamp = av_rescale_rnd(frame, int64_t(rate.den) * timeBase.den,
                                             int64_t(rate.num) * timeBase.num, AV_ROUND_ZERO);
    int result = av_seek_frame(formatContext_.get(), videoIndex_, timestamp, AVSEEK_FLAG_ANY);
    if (result < 0)
        throw frameError(kSeekContext, frame, seekFailure(result));
    result = readPacketOf(videoIndex_);
    if (result < 0)
        throw frameError(kReadContext, frame, ffmpegErrorText(result));
    const PacketUnref unref{packet_.get()};
    // A sample cut short by the end of the file is not the sample.
    if (packet_->flags & AV_PKT_FLAG_CORRUPT)
        throw frameError(kReadContext, frame, ffmpegErrorText(AVERROR_EOF));
    out.assign(packet_->data, packet_->data + packet_->size);
}

void MovieReader::readAudio(size_t startFrame, size_t count, std::vector<uint8_t>& out)
{
    if (!sampleCache_)
        throw std::runtime_error("no audio");
    const size_t frames = sampleCache_->numFrames();
    if (startFrame > frames || count > frames - startFrame)
        throw std::runtime_error("attempt to read past end of audio");
    if (count == 0) {
        out.clear();
        return;
    }
    const uint8_t* first = sampleCache_->get({startFrame, startFrame + count});
    const size_t frameBytes = size_t(audioDef_->bytesPerSample) * size_t(audioDef_->channels);
    out.assign(first, first + count * frameBytes);
}

std::pair<size_t, size_t> MovieReader::loadAudio(size_t startFrame, uint8_t* buffer, size_t bufferBytes)
{
    if (!audioDef_)
        throw std::runtime_error("no audio");
    const size_t frameBytes = size_t(audioDef_->bytesPerSample) * size_t(audioDef_->channels);
    if (startFrame >= uint64_t(audioDuration_))
        throw std::runtime_error("attempt to load audio outside of stream duration");

    // Backward: the packet that holds the frame starts at or before it.
    int result = av_seek_frame(formatContext_.get(), audioIndex_, audioTimeBase_->toTimestamp(int64_t(startFrame)),
                               AVSEEK_FLAG_ANY | AVSEEK_FLAG_BACKWARD);
    if (result < 0)
        throw std::runtime_error("could not seek to start of audio - " + seekFailure(result));
    result = readPacketOf(audioIndex_);
    if (result < 0)
        throw std::runtime_error("could not read audio frame - " + ffmpegErrorText(result));
    const PacketUnref unref{packet_.get()};

    if (!audioTimeBase_->isOnSample(packet_->pts) || !audioTimeBase_->isOnSample(packet_->duration))
        throw std::runtime_error(kBetweenSamples);
    const AudioPacketSpan span =
        placeAudioPacket(audioTimeBase_->toSampleFrames(packet_->pts), audioTimeBase_->toSampleFrames(packet_->duration),
                         packet_->size, frameBytes, startFrame, bufferBytes);
    std::memcpy(buffer + span.offset, packet_->data, span.bytes);
    return {span.firstFrame, span.endFrame};
}

void MovieReader::closeFile()
{
    if (closed_)
        return;
    closed_ = true;
    try {
        if (close_)
            close_();
    } catch (...) {
        // Nothing can be done about a file that does not close; the reader is gone either way.
    }
}

void MovieReader::leaveSoundOut(const std::string& reason) const
{
    report(("sound left out - " + reason).c_str());
}

void MovieReader::report(const char* text) const
{
    if (!log_)
        return;
    try {
        log_(text);
    } catch (...) {
        // A failing log must not turn an I/O error into an exception inside the demuxer.
    }
}

int MovieReader::c_onRead(void* opaque, uint8_t* buffer, int size)
{
    auto* reader = static_cast<MovieReader*>(opaque);
    if (reader->closed_)
        return kFailed;
    try {
        const size_t count = reader->read_(buffer, size);
        // The demuxer takes 0 for "try again", not for the end of the file.
        if (count == 0)
            return AVERROR_EOF;
        const int result = int(uint32_t(count));
        if (result < 0)
            return kFailed;
        if (result > size) {
            reader->report("read callback answered more bytes than asked for");
            return kFailed;
        }
        return result;
    } catch (const std::exception& e) {
        reader->report(e.what());
    } catch (...) {
        reader->report("unhandled exception while reading");
    }
    return kFailed;
}

int64_t MovieReader::c_onSeek(void* opaque, int64_t offset, int whence)
{
    auto* reader = static_cast<MovieReader*>(opaque);
    if (whence & AVSEEK_SIZE)
        return reader->fileSize_;
    if (reader->closed_)
        return kFailed;
    whence &= ~AVSEEK_FORCE;
    // Without a size the demuxer measures the file by seeking to its end, taking the result for
    // the position there; the callback's 0 would make every such file one byte long.
    if (whence == SEEK_END && reader->fileSize_ < 0)
        return kFailed;
    try {
        const int result = reader->seek_(offset, whence);
        return result < 0 ? kFailed : result;
    } catch (const std::exception& e) {
        reader->report(e.what());
    } catch (...) {
        reader->report("unhandled exception while seeking");
    }
    return kFailed;
}
