/*
 * Exercises MovieWriter against an in-memory movie file that counts writes, seeks and closes,
 * records error reports, and can be told to fail or throw at chosen calls. Each test builds a
 * writer over a fresh MemoryMovieFile through makeWriter. It drives the writer through the order
 * writeHeader, frame writes, flush, writeTrailer, then checks both the thrown text and what
 * reached the file. The static c_onWrite and c_onSeek callbacks are also called directly, as the
 * muxer's I/O context would call them, to check how file failures become -1 returns and reports.
 * The free checks checkVideoFormat, checkFrameRate and checkAudioFormat are tested beside the
 * writer and must refuse the same cases with the same texts as construction or addAudioStream.
 */
#include "movie/movie_writer.h"

#include "tests/movie/memory_movie_file.h"
#include "tests/movie/writer_fixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avio.h>
}

#include <cerrno>
#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using movie_test::Fault;
using movie_test::makeWriter;
using movie_test::MemoryMovieFile;
using movie_test::sampleBytes;
using movie_test::WriterSettings;
using movie_test::writeAudio;
using movie_test::writeVideo;

// Runs `action` and returns the text of the std::runtime_error it throws ("" when none).
std::string thrownText(const std::function<void()>& action)
{
    // Only std::runtime_error and types derived from it are caught; any other exception escapes
    // and fails the test through gtest.
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(MovieWriterHeaderEstimate, MatchesTheHeaderLayout)
{
    // With an audio stream the expected sizes follow the formula spelled out in the last case. For
    // 1000 frames that is 683 + 537 + 95 = 1315, plus 24 × ((1000 + 120) / 60 = 18) = 432, plus 20
    // × 1120 = 22400, giving 24147. The metadata reserve is added on top: 250 frames with 4096
    // reserved give 12955. Without audio, no frames give 2242.
    const struct {
        int frames;
        bool audio;
        int reserve;
        int64_t expected;
    } cases[] = {
        {0, false, 0, 2242},
        {0, true, 0, 3763},
        {1000, true, 0, 24147},
        {250, true, 4096, 12955},
        {-5, false, -7, 2242},  // nonsense counts count as none
        // 32-bit arithmetic would overflow long before these.
        {INT_MAX, true, INT_MAX,
         683 + 537 + 95 + 24 * ((int64_t(INT_MAX) + 120) / 60) + 20 * (int64_t(INT_MAX) + 120) + INT_MAX},
    };
    for (const auto& c : cases) {
        MemoryMovieFile file;
        // A fresh file and writer per case keep the estimates independent; the audio stream is
        // added before asking, since the cases show it changes the result.
        auto writer = makeWriter(file, {.frames = c.frames, .metadataReserve = c.reserve});
        if (c.audio)
            writer->addAudioStream(2, 48000, 2, kAudioSigned);
        EXPECT_EQ(writer->guessMoovSize(), c.expected) << c.frames << " frames, reserve " << c.reserve;
    }
}

TEST(MovieWriterHeaderEstimate, HugeEstimateStillGivesAUsableHeader)
{
    // The muxer takes no reservation beyond INT_MAX: the option is clamped rather than refused.
    MemoryMovieFile file;
    // Byte keeping is switched off because the reserved header alone runs past INT_MAX bytes; the
    // file's position still advances.
    file->keepBytes = false;
    auto writer = makeWriter(file, {.frames = INT_MAX / 8, .reserveHeader = true});
    // Makes sure the case really passes the limit before checking that writeHeader still succeeds
    // and moves the file at least INT_MAX bytes on.
    ASSERT_GT(2 * writer->guessMoovSize(), INT_MAX);
    writer->writeHeader();
    EXPECT_GE(file->position, INT_MAX);
}

TEST(MovieWriterConstruction, RefusesRatesThatAreNotPositive)
{
    // Every rate must be refused during construction with the fraction printed as given, not
    // reduced or with its signs normalized; INT64_MIN/-1 is kept exactly as passed.
    const struct {
        Rational rate;
        const char* text;
    } cases[] = {
        {{0, 1}, "invalid frame rate {0/1}"},
        {{0, 0}, "invalid frame rate {0/0}"},
        {{1, 0}, "invalid frame rate {1/0}"},
        {{-30, 1}, "invalid frame rate {-30/1}"},
        {{30, -1}, "invalid frame rate {30/-1}"},
        {{INT64_MIN, -1}, "invalid frame rate {-9223372036854775808/-1}"},
        {{INT64_MAX, 1}, "invalid frame rate {9223372036854775807/1}"},  // no frame is that short
    };
    for (const auto& c : cases) {
        MemoryMovieFile file;
        EXPECT_EQ(thrownText([&] { makeWriter(file, {.rate = c.rate}); }), c.text);
        // The file was handed over open; a writer that never came to be still closes it.
        EXPECT_EQ(file->closes, 1) << c.rate;
        // Nothing was written, so the refusal came before the header reached the file.
        EXPECT_EQ(file->writes, 0) << c.rate;
    }
}

// The muxer writes the sides in 16 bits and refuses more only when it writes the header, once the
// file has been begun: the writer refuses them when it is made, and hosts ask first.
TEST(MovieWriterConstruction, RefusesSidesTheMovieCannotHold)
{
    // 65536 is one past the largest 16-bit side; zero and negative sides are refused with the same
    // message form.
    const struct {
        int width, height;
        const char* text;
    } cases[] = {
        {65536, 48, "unsupported frame size 65536x48"},
        {64, 65536, "unsupported frame size 64x65536"},
        {0, 48, "unsupported frame size 0x48"},
        {64, -1, "unsupported frame size 64x-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(thrownText([&] { checkVideoFormat(c.width, c.height, {25, 1}); }), c.text);
        MemoryMovieFile file;
        EXPECT_EQ(thrownText([&] { makeWriter(file, {.width = c.width, .height = c.height}); }), c.text);
        EXPECT_EQ(file->writes, 0) << c.text;
    }
    // The free check also validates the rate, with the same text construction uses.
    EXPECT_EQ(thrownText([] { checkVideoFormat(64, 48, {0, 1}); }), "invalid frame rate {0/1}");
    // 65535 is the largest side taken, here with a fractional rate. A writer of that width can
    // still write its header and a frame.
    EXPECT_EQ(thrownText([] { checkVideoFormat(65535, 1, {30000, 1001}); }), "");
    MemoryMovieFile widest;
    auto writer = makeWriter(widest, {.width = 65535, .height = 1});
    writer->writeHeader();
    EXPECT_EQ(writeVideo(*writer, "frame"), 0);
}

// The muxer counts a video track in 10000 units a second or more and fails a sample longer than
// INT_MAX units at the first frame: a rate that slow is refused before anything is written.
TEST(MovieWriterConstruction, RefusesAFrameLongerThanASampleLasts)
{
    // At the 16384-unit scale, 1/131072 fps makes a frame last 131072 s = 2^31 units, one past
    // INT_MAX, while 131071 gives 2^31 − 16384 units. At 10000/2147483647 fps a frame is exactly
    // INT_MAX units of 1/10000 s. At 9999/2147483647 the doubled scale of 19998 units gives 2 ×
    // INT_MAX, so that rate is refused.
    const struct {
        Rational rate;
        bool taken;
    } cases[] = {
        {{1, 1000000}, false},
        {{1, 131072}, false},  // 2^17 × 16384 units
        {{1, 131071}, true},
        {{1, 65536}, true},
        {{3, 196608}, true},
        {{10000, 2147483647}, true},   // the track keeps 10000 units a second
        {{9999, 2147483647}, false},  // and doubles 9999
    };
    for (const auto& c : cases) {
        MemoryMovieFile file;
        if (!c.taken) {
            std::ostringstream text;
            text << "invalid frame rate " << c.rate;
            // A refused rate must fail in construction and in checkFrameRate alike, with the text
            // built from the Rational's stream form, and the file stays unwritten.
            EXPECT_EQ(thrownText([&] { makeWriter(file, {.rate = c.rate}); }), text.str());
            EXPECT_THROW(checkFrameRate(c.rate), std::runtime_error) << c.rate;
            EXPECT_EQ(file->writes, 0) << c.rate;
            continue;
        }
        EXPECT_NO_THROW(checkFrameRate(c.rate)) << c.rate;
        auto writer = makeWriter(file, {.rate = c.rate});
        writer->writeHeader();
        // An accepted rate must carry two frames and the trailer through, each returning 0.
        EXPECT_EQ(writeVideo(*writer, "frame"), 0) << c.rate;
        EXPECT_EQ(writeVideo(*writer, "frame"), 0) << c.rate;
        EXPECT_EQ(writer->writeTrailer(), 0) << c.rate;
    }
}

TEST(MovieWriterConstruction, AcceptsARateWithBothSignsNegative)
{
    MemoryMovieFile file;
    // Both signs negative is the same rate as 30/1, and it is taken.
    auto writer = makeWriter(file, {.rate = {-30, -1}});
    writer->writeHeader();
    EXPECT_EQ(writeVideo(*writer, "frame"), 0);
}

TEST(MovieWriterAudio, RefusesFormatsAMovieCannotHold)
{
    const struct {
        int channels, sampleRate, bytesPerSample;
        AudioEncoding encoding;
        const char* text;
    } cases[] = {
        {2, 48000, 2, kAudioUnsigned, "unsupported audio format: unsigned 16-bit samples"},
        {2, 48000, 4, kAudioUnsigned, "unsupported audio format: unsigned 32-bit samples"},
        {2, 48000, 3, kAudioSigned, "unsupported audio format: 3 bytes per sample, encoding 1"},
        {2, 48000, 2, AudioEncoding(2), "unsupported audio format: 2 bytes per sample, encoding 2"},
        {0, 48000, 2, kAudioSigned, "unsupported audio format: 0 channels"},
        {2, 0, 2, kAudioSigned, "unsupported audio format: sample rate 0"},
        {2, -44100, 1, kAudioUnsigned, "unsupported audio format: sample rate -44100"},
    };
    for (const auto& c : cases) {
        // Hosts can ask before they create the file; the writer asks before it adds the stream.
        EXPECT_EQ(thrownText([&] { checkAudioFormat(c.channels, c.sampleRate, c.bytesPerSample, c.encoding); }),
                  c.text);
        MemoryMovieFile file;
        auto writer = makeWriter(file);
        EXPECT_EQ(thrownText([&] { writer->addAudioStream(c.channels, c.sampleRate, c.bytesPerSample, c.encoding); }),
                  c.text);
        // The refusal leaves the file unwritten.
        EXPECT_EQ(file->writes, 0);
    }
}

TEST(MovieWriterAudio, CodecParametersPerEncodingAndSize)
{
    const struct {
        AudioEncoding encoding;
        int bytesPerSample;
        AVCodecID id;
        int format;
    } cases[] = {
        {kAudioSigned, 1, AV_CODEC_ID_PCM_S8, AV_SAMPLE_FMT_U8},
        {kAudioSigned, 2, AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16},
        {kAudioSigned, 4, AV_CODEC_ID_PCM_S32LE, AV_SAMPLE_FMT_S32},
        {kAudioUnsigned, 1, AV_CODEC_ID_PCM_U8, AV_SAMPLE_FMT_U8},
        {kAudioUnsigned, 2, AV_CODEC_ID_PCM_U16LE, AV_SAMPLE_FMT_S16},
        {kAudioUnsigned, 4, AV_CODEC_ID_PCM_U32LE, AV_SAMPLE_FMT_S32},
        {kAudioSigned, 3, AV_CODEC_ID_NONE, -1},  // left as they were
    };
    // For 3 bytes per sample, codec id and sample format keep what avcodec_parameters_alloc set,
    // while type, layout and rate are still filled in. Six channels must come out as the 5.1
    // layout with back surrounds.
    for (const auto& c : cases) {
        AVCodecParameters* parameters = avcodec_parameters_alloc();
        setAVCodecParams(6, 44100, c.bytesPerSample, c.encoding, *parameters);
        EXPECT_EQ(parameters->codec_type, AVMEDIA_TYPE_AUDIO);
        EXPECT_EQ(parameters->codec_id, c.id) << c.bytesPerSample << " bytes, encoding " << c.encoding;
        EXPECT_EQ(parameters->format, c.format);
        EXPECT_EQ(parameters->ch_layout.nb_channels, 6);
        EXPECT_EQ(parameters->ch_layout.u.mask, uint64_t(AV_CH_LAYOUT_5POINT1_BACK));
        EXPECT_EQ(parameters->sample_rate, 44100);
        avcodec_parameters_free(&parameters);
    }
}

TEST(MovieWriterOrder, CallsOutOfOrderThrowInsteadOfReachingTheMuxer)
{
    using Step = std::function<void(MovieWriter&)>;
    const Step header = [](MovieWriter& w) { w.writeHeader(); };
    const Step finish = [](MovieWriter& w) {
        w.writeHeader();
        w.writeTrailer();
    };
    const Step nothing = [](MovieWriter&) {};
    // Each case runs `before` on a fresh writer and then expects `action` to throw the given text.
    // The writer's own state decides each refusal, including only one audio stream and only before
    // the header.
    const struct {
        const char* name;
        Step before;
        Step action;
        const char* text;
    } cases[] = {
        {"frame before header", nothing, [](MovieWriter& w) { writeVideo(w, "x"); },
         "Error while writing video frame: header not written"},
        {"flush before header", nothing, [](MovieWriter& w) { w.flush(); },
         "Error flushing queued interleaved frames: header not written"},
        {"trailer before header", nothing, [](MovieWriter& w) { w.writeTrailer(); },
         "Error writing trailer: header not written"},
        {"header twice", header, header, "Error occurred when writing header: header already written"},
        {"audio without stream", header, [](MovieWriter& w) { writeAudio(w, "xx", 0); },
         "Error while writing audio frame: no audio stream"},
        {"audio stream after header", header, [](MovieWriter& w) { w.addAudioStream(2, 48000, 2, kAudioSigned); },
         "Could not allocate audio stream: only one, before the header"},
        {"audio stream twice", [](MovieWriter& w) { w.addAudioStream(2, 48000, 2, kAudioSigned); },
         [](MovieWriter& w) { w.addAudioStream(2, 48000, 2, kAudioSigned); },
         "Could not allocate audio stream: only one, before the header"},
        {"frame after trailer", finish, [](MovieWriter& w) { writeVideo(w, "x"); },
         "Error while writing video frame: movie already finished"},
        {"trailer twice", finish, [](MovieWriter& w) { w.writeTrailer(); },
         "Error writing trailer: movie already finished"},
        {"frame after close", [](MovieWriter& w) { w.writeHeader(); w.close(); },
         [](MovieWriter& w) { writeVideo(w, "x"); }, "Error while writing video frame: file closed"},
    };
    for (const auto& c : cases) {
        MemoryMovieFile file;
        auto writer = makeWriter(file);
        c.before(*writer);
        EXPECT_EQ(thrownText([&] { c.action(*writer); }), c.text) << c.name;
    }
}

TEST(MovieWriterCallbacks, SizeQueryIsAnsweredWithoutTheFileAndForceIsCleared)
{
    MemoryMovieFile file;
    auto writer = makeWriter(file);
    // AVSEEK_SIZE is answered with -1, size unknown, without seeking the file.
    EXPECT_EQ(MovieWriter::c_onSeek(writer.get(), 0, AVSEEK_SIZE), -1);
    EXPECT_EQ(file->seeks, 0);
    // With AVSEEK_FORCE set, only SEEK_SET reaches the file, which moves to 3 while the callback
    // returns 0.
    EXPECT_EQ(MovieWriter::c_onSeek(writer.get(), 3, SEEK_SET | AVSEEK_FORCE), 0);
    EXPECT_EQ(file->seekOrigins, std::vector<int>{SEEK_SET});
    EXPECT_EQ(file->position, 3);
}

TEST(MovieWriterCallbacks, FailuresAndExceptionsBecomeMinusOneAndReports)
{
    const struct {
        Fault fault;
        const char* writeReport;
        const char* seekReport;
    } cases[] = {
        {Fault::ReturnFailure, "Could not write to file", "Could not seek in file"},
        {Fault::ThrowStd, "write fault", "seek fault"},
        {Fault::ThrowOther, "unhandled exception while writing", "unhandled exception while seeking"},
    };
    // One byte serves every case; the write and then the seek each add one report, in call order.
    uint8_t byte = 7;
    for (const auto& c : cases) {
        MemoryMovieFile file;
        file->writeFault = c.fault;
        file->seekFault = c.fault;
        auto writer = makeWriter(file);
        EXPECT_EQ(MovieWriter::c_onWrite(writer.get(), &byte, 1), -1);
        EXPECT_EQ(MovieWriter::c_onSeek(writer.get(), 0, SEEK_SET), -1);
        EXPECT_EQ(file->errors, (std::vector<std::string>{c.writeReport, c.seekReport}));
    }
}

TEST(MovieWriterClose, ClosesOnceAndTurnsFailureIntoAnError)
{
    MemoryMovieFile file;
    auto writer = makeWriter(file);
    // A second close does nothing, and the destructor does not close again, so the file sees one
    // close.
    writer->close();
    writer->close();
    writer.reset();
    EXPECT_EQ(file->closes, 1);

    MemoryMovieFile failing;
    failing->closeResult = -1;
    writer = makeWriter(failing);
    // A failing explicit close throws to the caller instead of reporting, so errors stays empty,
    // and the destructor does not try the close again.
    EXPECT_EQ(thrownText([&] { writer->close(); }), "error while closing");
    writer.reset();
    EXPECT_EQ(failing->closes, 1);
    EXPECT_TRUE(failing->errors.empty());
}

TEST(MovieWriterClose, DestructorReportsACloseFailureAndNeverThrows)
{
    const struct {
        int result;
        Fault fault;
        const char* report;
    } cases[] = {
        {-1, Fault::None, "error while closing"},
        {0, Fault::ThrowStd, "close fault"},
        {0, Fault::ThrowOther, "unhandled error on closing"},
    };
    for (const auto& c : cases) {
        MemoryMovieFile file;
        file->closeResult = c.result;
        file->closeFault = c.fault;
        // The writer is a temporary, so its destructor runs at the end of this expression, inside
        // EXPECT_NO_THROW. Every close failure, returned or thrown, must end up as exactly one
        // report.
        EXPECT_NO_THROW(makeWriter(file)->writeHeader());
        EXPECT_EQ(file->errors, std::vector<std::string>{c.report});
    }
}

TEST(MovieWriterClose, NothingReachesTheFileAfterClose)
{
    for (const bool reserveHeader : {false, true}) {
        MemoryMovieFile file;
        auto writer = makeWriter(file, {.reserveHeader = reserveHeader});
        writer->writeHeader();
        for (uint32_t i = 0; i < 3; ++i)
            writeVideo(*writer, sampleBytes(i, 100));
        const int writesBeforeClose = file->writes;
        writer->close();  // without trailer, as after a failed sample write
        uint8_t byte = 0;
        // After close both callbacks answer -1 without touching the file.
        EXPECT_EQ(MovieWriter::c_onWrite(writer.get(), &byte, 1), -1);
        EXPECT_EQ(MovieWriter::c_onSeek(writer.get(), 0, SEEK_SET), -1);
        writer.reset();  // releasing the I/O context flushes its buffer: that must go nowhere
        EXPECT_EQ(file->callsAfterClose, 0) << "reserved header " << reserveHeader;
        EXPECT_EQ(file->writes, writesBeforeClose);
        EXPECT_TRUE(file->errors.empty());
    }
}

TEST(MovieWriterFailures, FileFailuresFailTheMuxerCallTheyHappenIn)
{
    // The muxer buffers 2 MiB, so a failure shows at the call that makes it write or seek. It
    // ignores failed seeks itself: without the writer's own check those would pass as success.
    const std::string big = sampleBytes(1, 3 << 20);
    const std::string small = sampleBytes(2, 100);
    // armedAt names the call at which both faults are switched on; earlier calls run against a
    // healthy file.
    enum Call { Header, Frames, Trailer, Done };
    const char* const callNames[] = {"header", "frames", "trailer", "none"};
    const struct {
        const char* name;
        bool reserveHeader;
        Fault writeFault;
        Fault seekFault;
        Call armedAt;
        // Refers to one of the two strings above, which outlive the case table.
        const std::string& sample;
        const char* text;
        const char* report;
    } cases[] = {
        {"write in header", false, Fault::ReturnFailure, Fault::None, Header, small,
         "Error occurred when writing header: Input/output error", "Could not write to file"},
        {"seek in reserving header", true, Fault::None, Fault::ReturnFailure, Header, small,
         "Error occurred when writing header: Input/output error", "Could not seek in file"},
        {"write of a big sample", false, Fault::ReturnFailure, Fault::None, Frames, big,
         "Error while writing video frame: Input/output error", "Could not write to file"},
        {"write at trailer", false, Fault::ReturnFailure, Fault::None, Trailer, small,
         "Error writing trailer: Input/output error", "Could not write to file"},
        {"seek at trailer", false, Fault::None, Fault::ReturnFailure, Trailer, small,
         "Error writing trailer: Input/output error", "Could not seek in file"},
        {"seek at reserved trailer", true, Fault::None, Fault::ThrowOther, Trailer, small,
         "Error writing trailer: Input/output error", "unhandled exception while seeking"},
        {"throwing write at trailer", false, Fault::ThrowStd, Fault::None, Trailer, small,
         "Error writing trailer: Input/output error", "write fault"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryMovieFile file;
        auto writer = makeWriter(file, {.frames = 3, .reserveHeader = c.reserveHeader});
        Call call = Header;
        std::string failure;
        try {
            // `call` advances only after a call returns. When one throws, `call` still names it;
            // with no throw it reaches Done, printed as "none".
            for (; call != Done; call = Call(call + 1)) {
                if (call == c.armedAt) {
                    file->writeFault = c.writeFault;
                    file->seekFault = c.seekFault;
                }
                if (call == Header) {
                    writer->writeHeader();
                } else if (call == Frames) {
                    for (int i = 0; i < 3; ++i)
                        writeVideo(*writer, c.sample);
                    writer->flush();
                } else {
                    writer->writeTrailer();
                }
            }
        } catch (const MovieWriterInvalidData&) {
            failure = "mistaken for invalid data";
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        EXPECT_STREQ(callNames[call], callNames[c.armedAt]);
        EXPECT_EQ(failure, c.text);
        ASSERT_FALSE(file->errors.empty());
        // The first report must be the file's own failure, whatever the muxer reported after it.
        EXPECT_EQ(file->errors.front(), c.report);
        // Closing after a failure, without a trailer, and then releasing the I/O context must
        // leave nothing reaching the file.
        writer->close();
        writer.reset();
        EXPECT_EQ(file->callsAfterClose, 0);
    }
}

// The reason a file gives for its failure reaches the writer's failure: a full disk says no space
// is left, not "Input/output error". A reason that happens to be the muxer's own code for a header
// outgrowing its reservation is still the file's failure.
TEST(MovieWriterFailures, AFileFailureNamesTheSystemsReason)
{
    const struct {
        const char* name;
        bool write;  // else seek
        int error;
        const char* text;
        const char* report;
    } cases[] = {
        {"full disk", true, ENOSPC, "Error writing trailer: No space left on device",
         "Could not write to file: No space left on device"},
        {"quota", true, EDQUOT, "Error writing trailer: Disk quota exceeded",
         "Could not write to file: Disk quota exceeded"},
        {"invalid seek", false, EINVAL, "Error writing trailer: Invalid argument",
         "Could not seek in file: Invalid argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool reserveHeader : {false, true}) {
            MemoryMovieFile file;
            auto writer = makeWriter(file, {.frames = 3, .reserveHeader = reserveHeader});
            writer->writeHeader();
            writeVideo(*writer, sampleBytes(0, 100));
            (c.write ? file->writeFault : file->seekFault) = Fault::ReturnFailure;
            // The writer must carry the text of this errno into both the report and the thrown
            // message.
            file->failureErrno = c.error;
            std::string failure;
            try {
                writer->writeTrailer();
            } catch (const MovieWriterInvalidData&) {
                failure = "mistaken for invalid data";
            } catch (const std::runtime_error& e) {
                failure = e.what();
            }
            EXPECT_EQ(failure, c.text) << "reserved header " << reserveHeader;
            ASSERT_FALSE(file->errors.empty());
            EXPECT_EQ(file->errors.front(), c.report) << "reserved header " << reserveHeader;
        }
    }

    MemoryMovieFile file;
    // A negative errno returned by close becomes its text in the thrown message.
    file->closeResult = -ENOSPC;  // the last buffered bytes did not fit
    auto writer = makeWriter(file);
    EXPECT_EQ(thrownText([&] { writer->close(); }), "error while closing: No space left on device");
}

TEST(MovieWriterFailures, HeaderOutgrowingItsReservationIsInvalidData)
{
    MemoryMovieFile file;
    auto writer = makeWriter(file, {.frames = 0, .reserveHeader = true});
    writer->writeHeader();
    // Four bytes of sample size per frame alone outgrow twice the estimate for no frames.
    for (uint32_t i = 0; i < 2000; ++i)
        writeVideo(*writer, sampleBytes(i, 16 + i % 7));
    writer->flush();
    try {
        writer->writeTrailer();
        FAIL() << "the header fitted";
    } catch (const MovieWriterInvalidData& e) {
        // Overflowing the reservation surfaces as MovieWriterInvalidData with the muxer's plain
        // text, not as a file failure.
        EXPECT_STREQ(e.what(), "invalid data");
    }
    // Even after that failure, the writer closes the file once and nothing reaches it afterwards.
    writer->close();
    writer.reset();
    EXPECT_EQ(file->closes, 1);
    EXPECT_EQ(file->callsAfterClose, 0);
}

} // namespace
