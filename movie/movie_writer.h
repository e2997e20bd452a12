#pragma once

#include "codec_registration/rational.h"
#include "movie/audio_def.h"
#include "movie/ffmpeg_deleters.h"
#include "movie/movie_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// Raised by MovieWriter::writeTrailer when the finished movie header did not fit the space
// reserved for it. The movie is unusable; the export has to be done again without reservation.
class MovieWriterInvalidData : public std::runtime_error {
public:
    MovieWriterInvalidData() : std::runtime_error("invalid data") {}
};

// Throws a std::runtime_error ("invalid frame rate {n/d}") unless a movie can state the rate: above
// 0, and a frame no longer than one video sample can last (107374 to 214748 seconds by the rate's
// terms; 65536 seconds always fit). Hosts may call it before they create the output file.
void checkFrameRate(const Rational& rate);

// Throws a std::runtime_error naming what is wrong unless the PCM format can be stored in a movie:
// at least one channel, a positive sample rate, and 8-bit (signed or unsigned), 16-bit or
// 32-bit signed samples. Hosts may call it before they create the output file.
void checkAudioFormat(int channels, int sampleRate, int bytesPerSample, AudioEncoding encoding);

// Throws a std::runtime_error naming what is wrong unless the movie can hold pictures of this size
// at this rate: sides 1 to 65535 (the movie's 16-bit fields) and a rate above zero that the
// muxer's 32-bit terms can express. The writer's constructor refuses the same; hosts call it
// before they create the output file.
void checkVideoFormat(int width, int height, Rational frameRate);

// Fills an audio stream's codec parameters for interleaved integer PCM. Any pair of encoding and
// sample size without a PCM codec leaves codec id and sample format as they were.
void setAVCodecParams(int channels, int sampleRate, int bytesPerSample, AudioEncoding encoding,
                      AVCodecParameters& parameters);

// Writes one QuickTime movie through FFmpeg's mov muxer, every byte going out through the
// callbacks of a MovieFile: stream 0 holds the codec's packed frames, one key frame per sample;
// an optional stream 1 holds integer PCM. Optionally reserves space for the movie header at the
// start of the file, estimated from the expected frame count.
//
// Calling order: construct, addAudioStream (optional), writeHeader, any interleaving of
// writeVideoFrame and writeAudioFrame, flush, writeTrailer, close. Calls out of that order throw.
// No lock of its own: its users serialise every call.
class MovieWriter {
public:
    // frameRate must be positive; it is reduced and becomes the movie's frame rate.
    MovieWriter(std::array<char, 4> codecTag, const std::string& encoderName, int width, int height,
                int bitsPerCodedSample, Rational frameRate, int frames, int metadataReserve,
                MovieFile file, MovieErrorCallback onError, bool reserveHeader);
    // Closes the file if nothing did, reporting a failure to onError; never throws.
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // At most once, before writeHeader. Throws for a format that checkAudioFormat refuses.
    void addAudioStream(int channels, int sampleRate, int bytesPerSample, AudioEncoding encoding);
    void writeHeader();
    // The next video sample, numbered from 0 whatever the caller's frame times. The bytes need to
    // stay valid only during the call.
    int writeVideoFrame(const uint8_t* data, size_t size);
    // Interleaved PCM placed at `pts`, counted in sample frames from the start of the movie.
    int writeAudioFrame(const uint8_t* data, size_t size, int64_t pts);
    // Drains the muxer's interleaving queue.
    int flush();
    // Writes the movie header. Throws MovieWriterInvalidData when it outgrew the reservation.
    int writeTrailer();
    // Closes the file once; later calls do nothing. Nothing reaches the file callbacks afterwards.
    void close();

    // Estimated size in bytes of the movie header, from the expected frame count, the metadata
    // reserve and whether there is audio. Half the space that writeHeader reserves.
    int64_t guessMoovSize() const;

    // The custom I/O context's callbacks; `opaque` is the writer.
    static int c_onWrite(void* opaque, uint8_t* data, int size);
    static int64_t c_onSeek(void* opaque, int64_t offset, int whence);

private:
    void report(const char* text) const;
    // close(), its failure reported instead of thrown.
    void closeReporting();
    // Runs a file callback's call: a negative result or an exception (reported; `unhandled` for
    // one that is not a std::exception) marks the I/O as failed and answers -1, keeping FFmpeg's
    // code for the system's reason the first failing callback gave (its error number negated), or
    // else for an input/output error.
    template <typename Call>
    int guardedIo(const char* unhandled, const Call& call);
    // Throws `context` + a reason when no sample may be written now.
    void requireWritable(const char* context) const;
    int writePacket(const char* context);
    // The muxer ignores failed seeks: any failed file callback fails the muxer call it happened
    // in (or a later one) with the first failure's code, whatever the muxer answered.
    int settle(int muxerResult) const;

    int frames_;
    int metadataReserve_;
    std::function<size_t(const uint8_t*, int)> writeFn_;
    std::function<int(int64_t, int)> seekFn_;
    std::function<int()> closeFn_;
    MovieErrorCallback onError_;
    bool reserveHeader_;
    size_t bufferSize_ = 0x200000;
    FormatContextPtr formatContext_;
    IOContextPtr ioContext_;
    AVStream* videoStream_ = nullptr;
    AVRational frameDuration_{0, 1};
    AVStream* audioStream_ = nullptr;
    int64_t nextVideoPts_ = 0;
    bool closed_ = false;
    PacketPtr packet_;
    bool headerStarted_ = false;
    bool headerWritten_ = false;
    bool trailerStarted_ = false;
    bool ioFailed_ = false;
    int ioError_ = 0;  // FFmpeg's code for the first failed file callback
};
