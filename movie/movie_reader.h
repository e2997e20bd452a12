#pragma once

#include "movie/audio_def.h"
#include "movie/audio_time_base.h"
#include "movie/ffmpeg_deleters.h"
#include "movie/sample_cache.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The audio format of a stream's codec parameters: integer PCM, little-endian or 8-bit. Throws
// "unhandled audio codec id" for anything else.
AudioDef getAVCodecParams(const AVCodecParameters& parameters);

// Reads one QuickTime movie through FFmpeg's mov demuxer, every byte coming in through the
// caller's callbacks: single video samples by frame number from the (last) video stream that
// carries the codec's four-character code, and ranges of interleaved PCM by sample frame from the
// (last) audio stream, through a cache of the whole track. Edit lists are ignored: sample 0 is
// frame 0. A sound track may count time in a finer unit than one sample, as long as one sample is a
// whole number of its units; one that cannot be counted in samples is left out (hasAudio() is
// false, the log says "sound left out - " and why) and the pictures are read all the same. Sound
// that is not integer PCM refuses the movie ("unhandled audio codec id"; the log names the codec).
//
// Every movie is outside input: sizes, counts and timestamps from the file are checked before
// they decide an allocation, a copy or a seek. No lock: one thread at a time.
class MovieReader {
public:
    // Reads up to `size` bytes at the current position; returns the count, fewer only at the end
    // of the file. May throw.
    using ReadFn = std::function<size_t(uint8_t* buffer, int size)>;
    // whence: 0 from the start, 1 from the current position, 2 from the end. 0 on success.
    using SeekFn = std::function<int(int64_t offset, int whence)>;
    // Receives the text of each I/O failure.
    using LogFn = std::function<void(const char*)>;
    // Closes the file; must not throw.
    using CloseFn = std::function<int()>;

    // The demuxer's read buffer.
    static constexpr size_t kIOBufferBytes = 0x200000;

    // Opens the movie at once; `fileSize` is -1 when unknown. On failure the file has been closed
    // when the exception leaves. ioBufferBytes sizes the demuxer's read buffer.
    MovieReader(std::array<char, 4> codecTag, int64_t fileSize, ReadFn read, SeekFn seek, LogFn log,
                CloseFn close, size_t ioBufferBytes = kIOBufferBytes);
    // Closes the file.
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The video stream's frame rate in lowest terms; both are positive.
    int frameRateNumerator() const { return rateNumerator_; }
    int frameRateDenominator() const { return rateDenominator_; }
    int64_t numFrames() const { return numFrames_; }
    int64_t fileSize() const { return fileSize_; }

    bool hasAudio() const { return audioIndex_ != -1; }
    // Both throw "no audio" without audio.
    const AudioDef& audioDef() const;
    size_t numAudioFrames() const;

    // Replaces `out` with video sample `frame` (0 to numFrames() - 1) exactly as stored.
    void readVideoFrame(int frame, std::vector<uint8_t>& out);
    // Replaces `out` with `count` interleaved sample frames from `startFrame`, in the stream's own
    // PCM layout (audioDef()). Throws "audio timestamp between samples" where a packet's
    // timestamps do not fall on samples.
    void readAudio(size_t startFrame, size_t count, std::vector<uint8_t>& out);
    // The cache's loader: reads the one packet that holds `startFrame` into the whole-track
    // buffer and returns the frame range it filled.
    std::pair<size_t, size_t> loadAudio(size_t startFrame, uint8_t* buffer, size_t bufferBytes);

    // The custom I/O context's callbacks; `opaque` is the reader.
    static int c_onRead(void* opaque, uint8_t* buffer, int size);
    static int64_t c_onSeek(void* opaque, int64_t offset, int whence);

private:
    void open(std::array<char, 4> codecTag);
    void chooseVideoStream(const AVStream& stream);
    // False, with the reason in the log, when the sound's timestamps cannot be taken as samples.
    // The duration is in the stream's time base.
    bool prepareAudio(int64_t streamDuration);
    // Reads packets until one of stream `index` arrives; answers the demuxer's result.
    int readPacketOf(int index);
    void closeFile();
    // Tells the log why the sound, which the movie has, is not served.
    void leaveSoundOut(const std::string& reason) const;
    void report(const char* text) const;

    int64_t fileSize_;
    InputFormatContextPtr formatContext_;
    IOContextPtr ioContext_;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    int width_ = 0;
    int height_ = 0;
    int rateNumerator_ = 0;
    int rateDenominator_ = 0;
    int64_t numFrames_ = 0;
    std::unique_ptr<AudioDef> audioDef_;
    std::unique_ptr<SampleCache> sampleCache_;
    size_t bufferSize_;
    ReadFn read_;
    SeekFn seek_;
    LogFn log_;
    CloseFn close_;
    PacketPtr packet_;
    int64_t audioDuration_ = 0;  // sample frames
    std::optional<AudioTimeBase> audioTimeBase_;
    bool closed_ = false;
};
