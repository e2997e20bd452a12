// Movies written through the file callbacks, read back by FFmpeg's own programs.

#include "movie/frame_rate_snapping.h"
#include "movie/movie_writer.h"
#include "movie/stdio_movie_file.h"

#include "tests/movie/memory_movie_file.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/writer_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using movie_test::Atom;
using movie_test::childAtoms;
using movie_test::find;
using movie_test::makeWriter;
using movie_test::md5Hex;
using movie_test::MemoryMovieFile;
using movie_test::probe;
using movie_test::sampleBytes;
using movie_test::topLevelAtoms;
using movie_test::WriterSettings;
using movie_test::writeAudio;
using movie_test::writeVideo;
using nlohmann::json;
using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

// Packed frames of differing sizes and contents.
std::vector<std::string> videoSamples(int count)
{
    // Sample i is 40 + 13 * i bytes long and its content depends on i; sample 2, for example, is
    // 66 bytes. No two samples match in size, so a swapped or misplaced sample shows up in the
    // size check.
    std::vector<std::string> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(sampleBytes(uint32_t(i), size_t(40 + 13 * i)));
    return samples;
}

// Each test gets its own temporary directory. Every message the writer passes to its error
// callback is collected in errors.
struct ReadbackTest : ::testing::Test {
    TempDir dir;
    std::filesystem::path moviePath = dir / "movie.mov";
    std::vector<std::string> errors;

    std::unique_ptr<MovieWriter> stdioWriter(const WriterSettings& settings)
    {
        // The file is opened before the writer receives it.
        MovieFile file = createMovieFile(moviePath.string(), nullptr);
        file.open();
        // The callback captures this fixture, so the writer must not outlive it.
        return makeWriter(file, [this](const char* text) { errors.emplace_back(text); }, settings);
    }

    // The writer is finished in this order: flush, then the trailer, then close.
    static void finish(MovieWriter& writer)
    {
        writer.flush();
        writer.writeTrailer();
        writer.close();
    }

    // Packet output adds an MD5 hash of each packet's data, which is compared against the samples
    // written.
    json probeStreams(const std::string& selection, bool packets = false)
    {
        std::vector<std::string> options{"-select_streams", selection, "-show_streams"};
        if (packets)
            options.insert(options.end(), {"-show_packets", "-show_data_hash", "MD5"});
        return probe(moviePath, options);
    }

    // Every sample back byte for byte, each a key frame lasting one frame, numbered 0, 1, 2, ...
    static void expectVideoPackets(const json& packets, const std::vector<std::string>& samples)
    {
        ASSERT_EQ(packets.size(), samples.size());
        // The first packet's duration serves as the frame length. With 25/1 in a 1/12800 time base
        // it is 512, so timestamps run 0, 512, 1024 and on.
        const int64_t duration = packets[0].at("duration").get<int64_t>();
        EXPECT_GT(duration, 0);
        for (size_t i = 0; i < samples.size(); ++i) {
            const json& packet = packets[i];
            EXPECT_EQ(packet.at("data_hash"), "MD5:" + md5Hex(samples[i])) << "sample " << i;
            EXPECT_EQ(packet.at("size"), std::to_string(samples[i].size()));
            // The flags string begins with K for a key frame.
            EXPECT_EQ(packet.at("flags").get<std::string>().substr(0, 1), "K") << "sample " << i;
            EXPECT_EQ(packet.at("pts").get<int64_t>(), int64_t(i) * duration) << "sample " << i;
            EXPECT_EQ(packet.at("duration").get<int64_t>(), duration);
        }
    }
};

// The boxes of the first track's sample table, from the file's own bytes.
std::vector<Atom> videoSampleTable(const std::string& file)
{
    // The first trak in moov is taken to be the video track.
    const Atom moov = find(topLevelAtoms(file), "moov");
    const Atom trak = find(childAtoms(file, moov), "trak");
    const Atom mdia = find(childAtoms(file, trak), "mdia");
    const Atom minf = find(childAtoms(file, mdia), "minf");
    return childAtoms(file, find(childAtoms(file, minf), "stbl"));
}

bool contains(const std::vector<Atom>& atoms, const std::string& type)
{
    for (const Atom& atom : atoms) {
        if (atom.type == type)
            return true;
    }
    return false;
}

TEST_F(ReadbackTest, VideoTrackCarriesTheSamplesAtTheSnappedRate)
{
    // 2997/100 (29.97) snaps to 30000/1001. -24/-1 simplifies to 24/1. At 25/1 and 24/1 the time
    // scale is raised to 12800 and 12288, both 512 units a frame.
    const struct {
        Rational hostRate;
        const char* movieRate;
        int64_t timeBase;  // denominator
        int64_t duration;  // of one frame in the time base
        int bitsPerCodedSample;
    } cases[] = {
        {{30000, 1001}, "30000/1001", 30000, 1001, 24},
        {{2997, 100}, "30000/1001", 30000, 1001, 32},
        {{25, 1}, "25/1", 12800, 512, 32},  // the muxer raises small time scales
        {{-24, -1}, "24/1", 12288, 512, 24},
    };
    const std::vector<std::string> samples = videoSamples(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movieRate);
        const Rational rate = SimplifyAndSnapToMpegFrameRate(c.hostRate);
        // The expectations below take the writer's default picture size to be 64 by 48.
        auto writer = stdioWriter({.rate = rate, .frames = 5, .bitsPerCodedSample = c.bitsPerCodedSample});
        writer->writeHeader();
        for (const std::string& sample : samples)
            writeVideo(*writer, sample);
        finish(*writer);

        const json answer = probeStreams("v", true);
        ASSERT_EQ(answer.at("streams").size(), 1u);
        const json& stream = answer.at("streams")[0];
        EXPECT_EQ(stream.at("codec_type"), "video");
        EXPECT_EQ(stream.at("codec_tag_string"), "qvxc");
        EXPECT_EQ(stream.at("codec_tag"), "0x63787671");  // 'q' in the lowest byte
        EXPECT_EQ(stream.at("width"), 64);
        EXPECT_EQ(stream.at("height"), 48);
        EXPECT_EQ(stream.at("r_frame_rate"), c.movieRate);
        EXPECT_EQ(stream.at("avg_frame_rate"), c.movieRate);
        EXPECT_EQ(stream.at("time_base"), "1/" + std::to_string(c.timeBase));
        EXPECT_EQ(stream.at("nb_frames"), "5");
        EXPECT_EQ(stream.at("tags").at("encoder"), "Tessaro");
        expectVideoPackets(answer.at("packets"), samples);
        // The packets must last one frame each in the expected time base, for example 1001 units
        // at 1/30000.
        EXPECT_EQ(answer.at("packets")[0].at("duration"), c.duration);

        const std::string file = readFile(moviePath);
        const std::vector<Atom> sampleTable = videoSampleTable(file);
        // Without a sync-sample table every sample is a key frame.
        EXPECT_FALSE(contains(sampleTable, "stss")) << "some sample is not a key frame";
        const Atom stsd = find(sampleTable, "stsd");
        // The sample description entry starts after the 16 bytes of box header, version, flags and
        // entry count. Its size comes first, then its four-letter format.
        const std::string description = file.substr(stsd.offset + 16);  // after version, flags, count
        EXPECT_EQ(description.substr(4, 4), "qvxc");
        // The depth is the 16-bit field at offset 82 of a visual sample entry. Byte 83 is its low
        // byte, which holds 24 or 32 unchanged.
        EXPECT_EQ(uint8_t(description[83]), c.bitsPerCodedSample);  // depth, big-endian 16 bits
        const Atom trak = find(childAtoms(file, find(topLevelAtoms(file), "moov")), "trak");
        // The track must have no edit list.
        EXPECT_FALSE(contains(childAtoms(file, trak), "edts")) << "the movie has an edit list";
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(ReadbackTest, AudioDecodesToExactlyThePcmWritten)
{
    const struct {
        const char* rawFormat;
        const char* codec;
        int bytesPerSample;
        AudioEncoding encoding;
        int channels;
        const char* layout;
        // The case table covers each PCM width and encoding, including 5.1 at 16 bits.
        bool audioFirst;  // the whole track before the first frame, as the Premiere exporter writes it
    } cases[] = {
        {"s8", "pcm_s8", 1, kAudioSigned, 1, "mono", false},
        {"u8", "pcm_u8", 1, kAudioUnsigned, 2, "stereo", false},
        {"s16le", "pcm_s16le", 2, kAudioSigned, 2, "stereo", true},
        {"s16le", "pcm_s16le", 2, kAudioSigned, 6, "5.1", false},
        {"s32le", "pcm_s32le", 4, kAudioSigned, 2, "stereo", false},
    };
    const int sampleRate = 48000;
    // 48000 / 25 = 1920 sample frames of sound for each picture.
    const int framesPerChunk = sampleRate / 25;
    const std::vector<std::string> samples = videoSamples(6);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rawFormat) + " " + c.layout);
        auto writer = stdioWriter({.rate = {25, 1}, .frames = 6});
        writer->addAudioStream(c.channels, sampleRate, c.bytesPerSample, c.encoding);
        writer->writeHeader();
        std::vector<std::string> chunks;
        for (size_t i = 0; i < samples.size(); ++i)
            chunks.push_back(sampleBytes(uint32_t(100 + i), size_t(framesPerChunk * c.channels * c.bytesPerSample)));
        // The whole track is written before any picture. Timestamps are in sample frames, so chunk
        // i starts at i * 1920.
        if (c.audioFirst) {
            for (size_t i = 0; i < chunks.size(); ++i)
                writeAudio(*writer, chunks[i], int64_t(i) * framesPerChunk);
        }
        for (size_t i = 0; i < samples.size(); ++i) {
            writeVideo(*writer, samples[i]);
            if (!c.audioFirst)
                writeAudio(*writer, chunks[i], int64_t(i) * framesPerChunk);
        }
        finish(*writer);

        // The decoded sound must equal every chunk joined in order.
        std::string pcm;
        for (const std::string& chunk : chunks)
            pcm += chunk;
        const std::string decoded = movie_test::decodeAudio(moviePath, c.rawFormat);
        EXPECT_EQ(decoded.size(), pcm.size());
        // Comparing with == in EXPECT_TRUE keeps a mismatch from printing both whole buffers.
        EXPECT_TRUE(decoded == pcm) << "decoded audio differs";

        const json audio = probeStreams("a").at("streams");
        ASSERT_EQ(audio.size(), 1u);
        EXPECT_EQ(audio[0].at("codec_name"), c.codec);
        EXPECT_EQ(audio[0].at("sample_rate"), std::to_string(sampleRate));
        EXPECT_EQ(audio[0].at("channels"), c.channels);
        EXPECT_EQ(audio[0].at("channel_layout"), c.layout);
        EXPECT_EQ(audio[0].at("time_base"), "1/48000");  // timestamps count sample frames
        // Six chunks of 1920 frames give 11520.
        EXPECT_EQ(audio[0].at("duration_ts"), int64_t(chunks.size()) * framesPerChunk);

        const json video = probeStreams("v", true);
        // The sound written between pictures must not disturb the video packets.
        expectVideoPackets(video.at("packets"), samples);
    }
}

TEST_F(ReadbackTest, ReservedHeaderLiesBeforeTheSamples)
{
    // Written through the in-memory callbacks: the muxer seeks past the end of the file.
    const std::vector<std::string> samples = videoSamples(8);
    const int metadataReserve = 64;
    for (const bool reserveHeader : {true, false}) {
        SCOPED_TRACE(reserveHeader ? "reserved" : "not reserved");
        // An in-memory file, which lets the muxer seek past the file's current end.
        MemoryMovieFile file;
        auto writer =
            makeWriter(file, {.frames = 8, .metadataReserve = metadataReserve, .reserveHeader = reserveHeader});
        writer->addAudioStream(2, 44100, 2, kAudioSigned);
        writer->writeHeader();
        for (size_t i = 0; i < samples.size(); ++i) {
            writeVideo(*writer, samples[i]);
            // 44100 / 25 = 1764 sample frames for each picture. At 16-bit stereo that is 4 * 1764
            // bytes, starting at frame i * 1764.
            writeAudio(*writer, sampleBytes(uint32_t(i), 4 * 1764), int64_t(i) * 1764);
        }
        // The expected reservation is read while the writer is still open, before finish.
        const int64_t reservation = 2 * writer->guessMoovSize();
        finish(*writer);
        const std::string bytes = file->contents();
        // The bytes are copied to disk so the probe can read them.
        writeFile(moviePath, bytes);

        const std::vector<Atom> atoms = topLevelAtoms(bytes);
        std::vector<std::string> types;
        for (const Atom& atom : atoms)
            types.push_back(atom.type);
        const Atom moov = find(atoms, "moov");
        const Atom udta = find(childAtoms(bytes, moov), "udta");
        const std::vector<Atom> userData = childAtoms(bytes, udta);
        if (reserveHeader) {
            // With a reserved header, moov comes right after ftyp, followed by the free padding,
            // ahead of the samples.
            ASSERT_EQ(types, (std::vector<std::string>{"ftyp", "moov", "free", "wide", "mdat"}));
            // The header and the padding after it fill the reservation exactly.
            EXPECT_EQ(int64_t(moov.size + atoms[2].size), reservation);
            const Atom xmp = find(userData, "XMP_");
            // The XMP_ box is its 8-byte header plus the reserve, 72 bytes, and its contents are
            // all spaces.
            EXPECT_EQ(xmp.size, uint64_t(metadataReserve + 8));
            EXPECT_EQ(bytes.substr(xmp.offset + 8, metadataReserve), std::string(metadataReserve, ' '));
        } else {
            // Without a reservation, moov is written last, after the samples.
            EXPECT_EQ(types, (std::vector<std::string>{"ftyp", "wide", "mdat", "moov"}));
            EXPECT_FALSE(contains(userData, "XMP_"));
        }

        const json answer = probeStreams("v", true);
        // Either layout must still read back all eight pictures.
        EXPECT_EQ(answer.at("streams")[0].at("nb_frames"), "8");
        expectVideoPackets(answer.at("packets"), samples);
    }
}

} // namespace
