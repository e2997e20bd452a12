#include "movie/movie_writer.h"

#include "codec_registration/four_char_code.h"
#include "movie/ffmpeg_error.h"
#include "movie/pcm_codecs.h"

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
#include <libavutil/rational.h>
}

#include <algorithm>
#include <climits>
#include <exception>
#include <sstream>
#include <utility>

namespace {

constexpr int kFailed = -1;

// FFmpeg's code for a file callback's negative answer: the system's error number it answered
// negated (a full disk: -ENOSPC), or, for -1 or anything else, an input/output error.
int ioErrorOf(int answer)
{
    constexpr int kLargestErrno = 4095;
    return answer < -1 && answer >= -kLargestErrno ? AVERROR(-answer) : AVERROR(EIO);
}

// A rate of 0 makes the muxer's header writing spin for ever and a negative one gives a bogus
// movie reported as success, so only rates above zero may reach it.
bool isPositive(const Rational& rate)
{
    if (rate.numerator == INT64_MIN || rate.denominator == INT64_MIN)
        return false;  // no magnitude in 64 bits
    return (rate.numerator > 0 && rate.denominator > 0) ||
           (rate.numerator < 0 && rate.denominator < 0);
}

std::runtime_error invalidFrameRate(const Rational& rate)
{
    std::ostringstream text;
    text << "invalid frame rate " << rate;
    return std::runtime_error(text.str());
}

// One frame's duration, reduced to terms that fit the muxer's 32-bit rationals.
AVRational frameDurationOf(const Rational& rate)
{
    if (!isPositive(rate))
        throw invalidFrameRate(rate);
    AVRational duration{0, 1};
    av_reduce(&duration.num, &duration.den, rate.denominator, rate.numerator, INT_MAX);
    if (duration.num <= 0 || duration.den <= 0)
        throw invalidFrameRate(rate);  // too fast or too slow to express
    return duration;
}

// The mov muxer counts a video track in at least this many units a second, doubling a smaller
// time scale until it reaches it, and takes no sample longer than INT_MAX units.
constexpr int64_t kSmallestTrackTimeScale = 10000;

} // namespace

void checkFrameRate(const Rational& rate)
{
    const AVRational duration = frameDurationOf(rate);
    int64_t scale = duration.den;
    int64_t units = duration.num;
    for (; scale < kSmallestTrackTimeScale; scale *= 2)
        units *= 2;
    if (units > INT_MAX)
        throw invalidFrameRate(rate);  // a frame longer than a sample can last
}

void checkVideoFormat(int width, int height, Rational frameRate)
{
    // The muxer writes the sides in 16 bits and refuses wider pictures when it writes the header,
    // after the file has been begun.
    if (width < 1 || height < 1 || width > 65535 || height > 65535)
        throw std::runtime_error("unsupported frame size " + std::to_string(width) + "x" + std::to_string(height));
    checkFrameRate(frameRate);
}

void checkAudioFormat(int channels, int sampleRate, int bytesPerSample, AudioEncoding encoding)
{
    if (channels < 1)
        throw std::runtime_error("unsupported audio format: " + std::to_string(channels) + " channels");
    if (sampleRate < 1)
        throw std::runtime_error("unsupported audio format: sample rate " + std::to_string(sampleRate));
    if (!pcmCodecFor(encoding, bytesPerSample))
        throw std::runtime_error("unsupported audio format: " + std::to_string(bytesPerSample) +
                                 " bytes per sample, encoding " + std::to_string(int(encoding)));
    // The mov muxer refuses these two when it writes the header, after the file has been begun.
    if (encoding == kAudioUnsigned && bytesPerSample > 1)
        throw std::runtime_error("unsupported audio format: unsigned " + std::to_string(8 * bytesPerSample) +
                                 "-bit samples");
}

void setAVCodecParams(int channels, int sampleRate, int bytesPerSample, AudioEncoding encoding,
                      AVCodecParameters& parameters)
{
    parameters.codec_type = AVMEDIA_TYPE_AUDIO;
    if (const PcmCodec* codec = pcmCodecFor(encoding, bytesPerSample)) {
        parameters.codec_id = codec->id;
        parameters.format = codec->format;
    }
    av_channel_layout_uninit(&parameters.ch_layout);
    av_channel_layout_default(&parameters.ch_layout, channels);
    parameters.sample_rate = sampleRate;
}

MovieWriter::MovieWriter(std::array<char, 4> codecTag, const std::string& encoderName, int width, int height,
                         int bitsPerCodedSample, Rational frameRate, int frames, int metadataReserve,
                         MovieFile file, MovieErrorCallback onError, bool reserveHeader)
    : frames_(frames),
      metadataReserve_(metadataReserve),
      writeFn_(std::move(file.write)),
      seekFn_(std::move(file.seek)),
      closeFn_(std::move(file.close)),
      onError_(std::move(onError)),
      reserveHeader_(reserveHeader)
{
    // The file was handed over open and only the writer closes it, so a writer that never comes
    // to be closes it here.
    try {
        checkVideoFormat(width, height, frameRate);
        frameDuration_ = frameDurationOf(frameRate);

        formatContext_.reset(avformat_alloc_context());
        if (!formatContext_)
            throw std::runtime_error("Could not allocate format context");
        formatContext_->oformat = av_guess_format("mov", nullptr, nullptr);
        if (!formatContext_->oformat)
            throw std::runtime_error("Could not find the mov muxer");

        videoStream_ = avformat_new_stream(formatContext_.get(), nullptr);
        if (!videoStream_)
            throw std::runtime_error("Could not allocate stream");
        videoStream_->id = int(formatContext_->nb_streams) - 1;

        AVCodecParameters& video = *videoStream_->codecpar;
        video.codec_tag = memoryOrderCode(codecTag);
        video.codec_id = AV_CODEC_ID_WRAPPED_AVFRAME;
        // A tag the muxer knows must come with that tag's codec id, or the header is refused. The
        // muxer compares tags regardless of case, and so does this look-up.
        const AVCodecTag* const movVideoTags[] = {avformat_get_mov_video_tags(), nullptr};
        const AVCodecID knownId = av_codec_get_id(movVideoTags, video.codec_tag);
        if (knownId != AV_CODEC_ID_NONE)
            video.codec_id = knownId;
        video.codec_type = AVMEDIA_TYPE_VIDEO;
        video.width = width;
        video.height = height;
        video.bits_per_coded_sample = bitsPerCodedSample;
        av_dict_set(&videoStream_->metadata, "encoder", encoderName.c_str(), 0);

        const AVRational rate{frameDuration_.den, frameDuration_.num};
        videoStream_->avg_frame_rate = rate;
        videoStream_->r_frame_rate = rate;
        videoStream_->time_base = AVRational{1, frameDuration_.den};

        packet_.reset(av_packet_alloc());
        if (!packet_)
            throw std::runtime_error("Could not allocate packet");

        ioContext_ =
            makeIOContext(bufferSize_, true, this, nullptr, &c_onWrite, &c_onSeek, "couldn't allocate write buffer");
        formatContext_->pb = ioContext_.get();
        // By default the muxer flushes after every packet; the file callbacks are to see large
        // writes from the whole buffer.
        formatContext_->flush_packets = 0;
    } catch (...) {
        closeReporting();
        throw;
    }
}

MovieWriter::~MovieWriter()
{
    closeReporting();
    ioContext_.reset();
    formatContext_.reset();
}

void MovieWriter::addAudioStream(int channels, int sampleRate, int bytesPerSample, AudioEncoding encoding)
{
    if (audioStream_ || headerStarted_)
        throw std::runtime_error("Could not allocate audio stream: only one, before the header");
    checkAudioFormat(channels, sampleRate, bytesPerSample, encoding);
    audioStream_ = avformat_new_stream(formatContext_.get(), nullptr);
    if (!audioStream_)
        throw std::runtime_error("Could not allocate audio stream");
    audioStream_->id = int(formatContext_->nb_streams) - 1;
    setAVCodecParams(channels, sampleRate, bytesPerSample, encoding, *audioStream_->codecpar);
}

void MovieWriter::writeHeader()
{
    static const std::string kContext = "Error occurred when writing header: ";
    if (headerStarted_)
        throw std::runtime_error(kContext + "header already written");
    headerStarted_ = true;

    AVDictionary* options = nullptr;
    const DictGuard freeOptions(&options);
    av_dict_set(&options, "use_editlist", "0", 0);
    if (reserveHeader_) {
        const int64_t estimate = guessMoovSize();
        const std::string blanks(size_t(std::max(metadataReserve_, 0)), ' ');
        av_dict_set(&formatContext_->metadata, "xmp", blanks.c_str(), 0);
        // The muxer takes no larger reservation; a header that outgrows it fails the trailer.
        const int64_t reservation = std::min<int64_t>(2 * estimate, INT_MAX);
        av_dict_set(&options, "moov_size", std::to_string(reservation).c_str(), 0);
    }
    const int result = settle(avformat_write_header(formatContext_.get(), &options));
    if (result < 0)
        throw std::runtime_error(kContext + ffmpegErrorText(result));
    headerWritten_ = true;
}

void MovieWriter::requireWritable(const char* context) const
{
    const char* reason = nullptr;
    if (!headerWritten_)
        reason = "header not written";
    else if (trailerStarted_)
        reason = "movie already finished";
    else if (closed_)
        reason = "file closed";
    if (reason)
        throw std::runtime_error(std::string(context) + reason);
}

int MovieWriter::writePacket(const char* context)
{
    const int result = settle(av_interleaved_write_frame(formatContext_.get(), packet_.get()));
    if (result < 0)
        throw std::runtime_error(context + ffmpegErrorText(result));
    return result;
}

int MovieWriter::writeVideoFrame(const uint8_t* data, size_t size)
{
    static const char* const kContext = "Error while writing video frame: ";
    requireWritable(kContext);
    if (size > size_t(INT_MAX))
        throw std::runtime_error(std::string(kContext) + "sample too large");

    AVPacket& packet = *packet_;
    av_packet_unref(&packet);
    packet.data = const_cast<uint8_t*>(data);  // the muxer copies what it has to keep
    packet.size = int(size);
    packet.stream_index = videoStream_->index;
    packet.pts = packet.dts = nextVideoPts_++;
    packet.duration = 1;
    // The muxer may have refined the time base while it wrote the header.
    av_packet_rescale_ts(&packet, frameDuration_, videoStream_->time_base);
    packet.flags |= AV_PKT_FLAG_KEY;
    return writePacket(kContext);
}

int MovieWriter::writeAudioFrame(const uint8_t* data, size_t size, int64_t pts)
{
    static const char* const kContext = "Error while writing audio frame: ";
    if (!audioStream_)
        throw std::runtime_error(std::string(kContext) + "no audio stream");
    requireWritable(kContext);
    if (size > size_t(INT_MAX))
        throw std::runtime_error(std::string(kContext) + "chunk too large");

    AVPacket& packet = *packet_;
    av_packet_unref(&packet);
    packet.data = const_cast<uint8_t*>(data);
    packet.size = int(size);
    packet.stream_index = audioStream_->index;
    packet.pts = packet.dts = pts;  // already in sample frames, the audio stream's time base
    packet.flags |= AV_PKT_FLAG_KEY;
    return writePacket(kContext);
}

int MovieWriter::flush()
{
    static const char* const kContext = "Error flushing queued interleaved frames: ";
    requireWritable(kContext);
    const int result = settle(av_interleaved_write_frame(formatContext_.get(), nullptr));
    if (result < 0)
        throw std::runtime_error(kContext + ffmpegErrorText(result));
    return result;
}

int MovieWriter::writeTrailer()
{
    static const char* const kContext = "Error writing trailer: ";
    requireWritable(kContext);
    trailerStarted_ = true;
    const int muxerResult = av_write_trailer(formatContext_.get());
    // The muxer's answer when the finished header does not fit the reservation. A failing file is
    // never mistaken for it, whatever its reason.
    if (!ioFailed_ && muxerResult == AVERROR(EINVAL))
        throw MovieWriterInvalidData();
    const int result = settle(muxerResult);
    if (result < 0)
        throw std::runtime_error(kContext + ffmpegErrorText(result));
    return result;
}

void MovieWriter::close()
{
    if (closed_)
        return;
    closed_ = true;
    const int result = closeFn_();
    if (result < -1)
        throw std::runtime_error("error while closing: " + ffmpegErrorText(ioErrorOf(result)));
    if (result < 0)
        throw std::runtime_error("error while closing");
}

int64_t MovieWriter::guessMoovSize() const
{
    // Atom sizes of the header the muxer writes, sample tables grown by the expected number of
    // frames plus some slack. 64-bit, so that no frame count or reserve overflows it.
    const int64_t frames = std::max(frames_, 0);
    const int64_t reserve = std::max(metadataReserve_, 0);
    const int64_t samples = frames + 120;
    const int64_t chunks = samples / 60;

    const int64_t videoSampleTable =
        102 + 8 + 24 + (12 * chunks + 16) + (4 * samples + 16) + (8 * samples + 16);
    const int64_t audioSampleTable = 76 + 8 + 32 + (12 * chunks + 16) + 20 + (8 * samples + 16);
    const int64_t videoMediaInformation = 20 + 8 + 44 + 36 + videoSampleTable;
    const int64_t audioMediaInformation = 16 + 8 + 44 + 36 + audioSampleTable;
    const int64_t videoTrack = 104 + 64 + (44 + 8 + 45 + videoMediaInformation);
    const int64_t audioTrack = 104 + 64 + (44 + 8 + 45 + audioMediaInformation);
    const int64_t userData = 25 + 8 + 23 + 16 + 15 + (reserve + 8);
    return 120 + 8 + videoTrack + (audioStream_ ? audioTrack : 0) + userData;
}

int MovieWriter::settle(int muxerResult) const
{
    return ioFailed_ ? ioError_ : muxerResult;
}

void MovieWriter::closeReporting()
{
    try {
        close();
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unhandled error on closing");
    }
}

void MovieWriter::report(const char* text) const
{
    if (onError_)
        onError_(text);
}

template <typename Call>
int MovieWriter::guardedIo(const char* unhandled, const Call& call)
{
    int error = AVERROR(EIO);
    try {
        const int result = call();
        if (result >= 0)
            return result;
        error = ioErrorOf(result);
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report(unhandled);
    }
    // The first failure is the one the muxer's failures stem from; settle gives the muxer's
    // callers its code, whatever the muxer makes of the -1.
    if (!ioFailed_)
        ioError_ = error;
    ioFailed_ = true;
    return kFailed;
}

int MovieWriter::c_onWrite(void* opaque, uint8_t* data, int size)
{
    auto* writer = static_cast<MovieWriter*>(opaque);
    // What the I/O context still holds after close never reaches the file.
    if (writer->closed_)
        return kFailed;
    return writer->guardedIo("unhandled exception while writing",
                             [&] { return int(uint32_t(writer->writeFn_(data, size))); });
}

int64_t MovieWriter::c_onSeek(void* opaque, int64_t offset, int whence)
{
    auto* writer = static_cast<MovieWriter*>(opaque);
    if (writer->closed_ || (whence & AVSEEK_SIZE))
        return kFailed;
    return writer->guardedIo("unhandled exception while seeking",
                             [&] { return writer->seekFn_(offset, whence & ~AVSEEK_FORCE); });
}
