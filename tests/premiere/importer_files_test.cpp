// Files through the importer: what it reports of them, how it opens, quiets and closes them, and
// how it answers files, requests and hosts it cannot serve, with nothing left behind.

#include "tests/premiere/import_fixture.h"
#include "tests/premiere/record_bytes.h"

#include "codec/jobs/packed_frame.h"
#include "tests/movie/program_runner.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using premiere_host::HostOperation;
using premiere_test::ImportFixture;
using premiere_test::kBgra16;
using premiere_test::patterned;
using test_support::writeFile;

class ImportFiles : public ImportFixture {
protected:
    // A movie whose samples all repeat one picture of its size, so that its first frame bears out
    // its size as the importer checks at open; pictures the codec cannot code are left random,
    // enough for what is refused before the first frame is read.
    premiere_test::ImportMovie fakeMovie(const std::string& name, movie_test::MovieSpec spec = {})
    {
        const int width = spec.settings.width, height = spec.settings.height;
        if (spec.samples.empty() && width <= int(tessaro::kMaxFrameSide) && height <= int(tessaro::kMaxFrameSide))
            spec.samples.assign(size_t(spec.frames), premiere_test::encodedFrames(width, height, 1).front());
        return premiere_test::writeImportMovie(folder_ / name, spec);
    }
};

TEST_F(ImportFiles, InformationDescribesEachMovie)
{
    // Each case gives the movie's settings and the scale, sample size, duration and audio sample
    // type the importer must report. At 30000/1001 fps with 100 frames, the duration is 100 × 1001
    // = 100100. At 10007/2000000000 fps, one frame lasts 2000000000 units.
    const struct {
        const char* name;
        int width, height;
        Rational rate;
        int frames;
        bool withAudio;
        AudioDef audio;
        int32_t scale, sampleSize, duration;
        int32_t sampleType;
    } cases[] = {
        {"25 fps, no sound", 64, 48, {25, 1}, 50, false, {}, 25, 1, 50, 0},
        {"29.97 fps, 16-bit stereo", 32, 16, {30000, 1001}, 100, true, {2, 48000, 2, kAudioSigned}, 30000, 1001, 100100, 3},
        {"8-bit unsigned mono", 16, 16, {24, 1}, 3, true, {1, 8000, 1, kAudioUnsigned}, 24, 1, 3, 1},
        {"8-bit signed", 16, 16, {24, 1}, 3, true, {1, 11025, 1, kAudioSigned}, 24, 1, 3, 2},
        {"32-bit six channels", 16, 16, {60, 1}, 3, true, {6, 44100, 4, kAudioSigned}, 60, 1, 3, 5},
        {"one frame in two days", 16, 16, {10007, 2000000000}, 1, false, {}, 10007, 2000000000, 2000000000, 0},
    };
    // The same record is opened and closed once per case, so each case begins from a closed
    // record.
    for (const auto& c : cases) {
        movie_test::MovieSpec spec;
        spec.settings.width = c.width;
        spec.settings.height = c.height;
        spec.settings.rate = c.rate;
        spec.frames = c.frames;
        spec.withAudio = c.withAudio;
        spec.audio = c.audio;
        // Audio is written in chunks of 1000 and 234 frames, which is why every case with sound
        // expects audioDuration 1234, their sum.
        spec.audioChunkFrames = {1000, 234};
        const auto movie = fakeMovie(std::string(c.name) + ".mov", spec);

        ASSERT_EQ(importer_.openFile(movie.path.string()), 0) << c.name;
        // The 0x6B pattern stays in any field the importer does not write; the copy is used below
        // to check the sound fields of movies without sound.
        imFileInfoRec8 info = patterned<imFileInfoRec8>(0x6B);
        const imFileInfoRec8 before = premiere_test::bytewiseCopy(info);
        ASSERT_EQ(importer_.getInfo(info), 0) << c.name;
        EXPECT_EQ(info.accessModes, 4) << c.name;
        EXPECT_EQ(info.supportsAsyncIO, 1) << c.name;
        EXPECT_EQ(info.supportsGetSourceVideo, 1) << c.name;
        EXPECT_EQ(info.hasPulldown, 0) << c.name;
        EXPECT_EQ(info.hasDataRate, 0) << c.name;
        EXPECT_EQ(info.hasVideo, 1) << c.name;
        EXPECT_EQ(info.videoInfo.imageWidth, c.width) << c.name;
        EXPECT_EQ(info.videoInfo.imageHeight, c.height) << c.name;
        EXPECT_EQ(info.videoInfo.depth, 32) << c.name;
        EXPECT_EQ(info.videoInfo.subType, 0x63787671u) << c.name;
        EXPECT_EQ(info.videoInfo.fieldType, 0) << c.name;
        EXPECT_EQ(info.videoInfo.alphaType, 1) << c.name;
        EXPECT_EQ(info.videoInfo.pixelAspectNumerator, 1) << c.name;
        EXPECT_EQ(info.videoInfo.pixelAspectDenominator, 1) << c.name;
        EXPECT_EQ(info.videoScale, c.scale) << c.name;
        EXPECT_EQ(info.videoSampleSize, c.sampleSize) << c.name;
        EXPECT_EQ(info.videoDuration, c.duration) << c.name;
        EXPECT_EQ(info.hasAudio, c.withAudio ? 1 : 0) << c.name;
        if (c.withAudio) {
            EXPECT_EQ(info.audioInfo.numChannels, c.audio.channels) << c.name;
            // The rate is compared as a float, the type the record holds it in.
            EXPECT_EQ(info.audioInfo.sampleRate, float(c.audio.sampleRate)) << c.name;
            EXPECT_EQ(info.audioInfo.sampleType, c.sampleType) << c.name;
            EXPECT_EQ(info.audioDuration, 1234) << c.name;
        } else {
            // Nothing else of the sound is written.
            EXPECT_TRUE(premiere_test::sameBytes(info.audioInfo, before.audioInfo)) << c.name;
            // audioDuration sits outside audioInfo, so it is checked for the pattern on its own.
            EXPECT_EQ(info.audioDuration, before.audioDuration) << c.name;
        }
        EXPECT_EQ(importer_.closeFile(), 0);
    }
}

// The host's duration is 32 bits of time-scale units: a movie longer than that would be told as
// another length (its low 32 bits), so it is refused with its reason, the host's record untouched.
TEST_F(ImportFiles, AMovieLongerThanTheHostsDurationIsRefused)
{
    // At 10007/1000000 fps a frame lasts 1000000 units. 2147 frames make 2147000000 units, under
    // 2147483647, and 2148 frames make 2148000000, over it. At 2000000000 units a frame only one
    // frame fits, so 2 and 3 frames are refused. A reason of a few words is checked only as the
    // start of the logged message.
    const struct {
        Rational rate;
        int frames;
        int32_t duration;  // 0: refused
        const char* reason;
    } cases[] = {
        {{10007, 2000000000}, 3, 0, "3 frames at 10007/2000000000 fps"},
        {{10007, 2000000000}, 2, 0,
         "2 frames at 10007/2000000000 fps are longer than the host's 32-bit duration holds (2000000000 units of "
         "1/10007 s a frame, at most 1 frames)"},
        {{10007, 1000000}, 2148, 0, "2148 frames at 10007/1000000 fps"},
        {{10007, 1000000}, 2147, 2147000000, ""},
    };
    for (const auto& c : cases) {
        movie_test::MovieSpec spec;
        spec.settings.rate = c.rate;
        spec.frames = c.frames;
        const std::string name = std::to_string(c.frames) + " frames.mov";
        const auto movie = fakeMovie(name, spec);
        ASSERT_EQ(importer_.openFile(movie.path.string()), 0) << name;
        imFileInfoRec8 info = patterned<imFileInfoRec8>(0x5A);
        // privateData is set as a host would set it, so the byte comparison on refusal also covers
        // that field.
        info.privateData = importer_.privateData();  // as the host hands it
        const imFileInfoRec8 before = premiere_test::bytewiseCopy(info);
        if (c.duration != 0) {
            ASSERT_EQ(importer_.getInfo(info), 0) << name;
            EXPECT_EQ(info.videoDuration, c.duration) << name;
            EXPECT_EQ(info.videoDuration / info.videoSampleSize, c.frames) << name;
        } else {
            EXPECT_EQ(importer_.getInfo(info), 99) << name;
            EXPECT_TRUE(premiere_test::sameBytes(info, before)) << name;
            // Reading the log stops at the expected line, and a line only has to start with it,
            // because the shorter reasons end before the numbers.
            const std::string line = "import error: " + movie.path.string() + ": " + c.reason;
            const auto lines = environment_.logLinesThrough(line);
            const auto logged = std::find_if(lines.begin(), lines.end(), [&](const test_support::LogLine& l) {
                return l.text.rfind(line, 0) == 0;
            });
            ASSERT_NE(logged, lines.end()) << name;
            EXPECT_EQ(logged->severity, "ERROR") << name;
        }
        EXPECT_EQ(importer_.closeFile(), 0);
    }
}

TEST_F(ImportFiles, OlderHostsGetNoAccessModes)
{
    const auto movie = fakeMovie("old host.mov");
    // The older interface version is set after the movie is written but before the open, and the
    // whole open-and-describe runs under it. Current hosts get 4, as checked above.
    host_.setImporterInterfaceVersion(5);
    imFileInfoRec8 info = openAndDescribe(movie.path.string());
    EXPECT_EQ(info.accessModes, 0);
}

TEST_F(ImportFiles, OpenQuietReopenAndClose)
{
    const auto movie = fakeMovie("life.mov");
    ASSERT_EQ(importer_.openFile(movie.path.string()), 0);
    void* record = importer_.privateData();
    ASSERT_NE(record, nullptr);
    const imFileRef first = importer_.fileRef();
    EXPECT_NE(first, nullptr);
    // One host handle holds the record, and one descriptor the stream.
    EXPECT_EQ(host_.memory().handlesInUse(), 1u);
    EXPECT_EQ(premiere_test::openDescriptors(), descriptorsBefore_ + 1);

    // A second open of the same record: a new stream takes the place of the old one.
    ASSERT_EQ(importer_.openFile(movie.path.string()), 0);
    EXPECT_EQ(importer_.privateData(), record);
    // The count is still one above the start, so the old stream was closed when the new one
    // replaced it.
    EXPECT_EQ(premiere_test::openDescriptors(), descriptorsBefore_ + 1);
    EXPECT_EQ(host_.memory().handlesInUse(), 1u);

    imFileInfoRec8 info{};
    EXPECT_EQ(importer_.getInfo(info), 0);
    EXPECT_EQ(importer_.quietFile(), 0);
    // Quieting closes the stream, which brings the descriptor count back down, and sets fileRef to
    // all bits set, a value distinct from the null of a refused open.
    EXPECT_EQ(importer_.fileRef(), reinterpret_cast<imFileRef>(~uintptr_t(0)));
    EXPECT_EQ(premiere_test::openDescriptors(), descriptorsBefore_);

    // A quiet file has no stream to read.
    PPixHand frame = nullptr;
    EXPECT_EQ(frameAt(0, frame, 64, 48), 99);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(importer_.getInfo(info), 99);
    float sound[1];
    float* buffers[] = {sound};
    EXPECT_EQ(importer_.importAudio(0, 1, buffers), 99);
    // At least one of these refusals logs that the file is not open.
    EXPECT_NE(environment_.logLinesThrough("import error: file is not open").size(), 0u);

    // Reopening the quieted record makes it readable again; closing it then frees its handle.
    ASSERT_EQ(importer_.openFile(movie.path.string()), 0);
    EXPECT_EQ(importer_.getInfo(info), 0);
    EXPECT_EQ(importer_.closeFile(), 0);
    EXPECT_EQ(host_.memory().handlesInUse(), 0u);

    // Closing what holds no record does nothing.
    char* none = nullptr;
    // A null record and a null pointer to one both answer 0.
    EXPECT_EQ(importer_.call(imCloseFile, nullptr, &none), 0);
    EXPECT_EQ(importer_.call(imCloseFile, nullptr, nullptr), 0);
}

// A movie the codec cannot decode replaces the file on disk between two opens of one record:
// the second open is refused and the record keeps reading the movie it had.
TEST_F(ImportFiles, AFailedReopenLeavesTheOpenFileAsItWas)
{
    movie_test::MovieSpec spec;
    spec.settings.width = 32;
    spec.settings.height = 16;
    spec.samples = premiere_test::encodedFrames(32, 16, 1);
    const auto movie = premiere_test::writeImportMovie(folder_ / "replaced.mov", spec);
    const imFileInfoRec8 info = openAndDescribe(movie.path.string());
    const imFileRef fileRef = importer_.fileRef();

    movie_test::MovieSpec huge;
    huge.settings.width = 20000;  // more than the codec decodes, less than a host rectangle holds
    huge.settings.height = 16;
    fakeMovie("huge.mov", huge);
    // The oversized movie is written under another name and then renamed over the first, so the
    // record's path now names a file it cannot decode. The old stream still reads the replaced
    // file.
    std::filesystem::rename(folder_ / "huge.mov", movie.path);
    // The reopen answers 2, yet the fileRef and the one extra descriptor stay, which means the
    // stream from the first open was kept.
    EXPECT_EQ(importer_.openFile(movie.path.string()), 2);
    EXPECT_EQ(importer_.fileRef(), fileRef);
    EXPECT_EQ(premiere_test::openDescriptors(), descriptorsBefore_ + 1);

    PPixHand frame = nullptr;
    // Frame 0 still matches the codec's decode of the first movie's sample, which confirms the
    // record reads the file it had before the rename.
    ASSERT_EQ(frameAt(timeOf(0, info), frame, 32, 16), 0);
    EXPECT_EQ(rowsOf(frame, 32, 16), premiere_test::codecDecode(spec.samples[0], 32, 16));
    host_.frames().dispose(frame);
}

// Files the importer cannot read: refused at open, the record kept for the host to close.
TEST_F(ImportFiles, UnreadableFilesAreRefusedAtOpen)
{
    const auto good = fakeMovie("good.mov");
    writeFile(folder_ / "random.mov", movie_test::sampleBytes(7, 100000));
    // Cutting the last 200 bytes gives a movie whose structure no longer reads in full.
    writeFile(folder_ / "truncated.mov", good.written.bytes.substr(0, good.written.bytes.size() - 200));
    movie_test::MovieSpec wide;
    // These sizes go past kMaxFrameSide, so fakeMovie leaves their samples random, and the
    // importer must refuse them by size alone.
    wide.settings.width = 32768;
    wide.settings.height = 16;
    fakeMovie("too wide.mov", wide);
    // The picture's width in the sample description, 28 bytes into it, made 0.
    std::string noPicture = good.written.bytes;
    // The search for the sub-type code starts at the stsd box, so an earlier occurrence of the
    // same bytes cannot match.
    const size_t entry = noPicture.find("qvxc", noPicture.find("stsd"));
    ASSERT_NE(entry, std::string::npos);
    noPicture.replace(entry + 28, 2, 2, '\0');
    writeFile(folder_ / "no picture.mov", noPicture);
    movie_test::MovieSpec tall;
    tall.settings.width = 16;
    tall.settings.height = 40000;
    fakeMovie("too tall.mov", tall);
    // ffmpeg makes a well-formed movie whose video is MJPEG, a codec this importer does not read.
    const auto made = movie_test::runProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25",
                                              "-frames:v", "3", "-c:v", "mjpeg", (folder_ / "mjpeg.mov").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    for (const char* name : {"missing.mov", "random.mov", "truncated.mov", "no picture.mov", "too wide.mov",
                             "too tall.mov", "mjpeg.mov"}) {
        // Every refusal answers 2 but keeps the record. No fileRef or descriptor may stay open,
        // getInfo answers 99, and closeFile must release the record so the host holds nothing.
        EXPECT_EQ(importer_.openFile((folder_ / name).string()), 2) << name;
        EXPECT_NE(importer_.privateData(), nullptr) << name;
        EXPECT_EQ(importer_.fileRef(), nullptr) << name;
        EXPECT_EQ(premiere_test::openDescriptors(), descriptorsBefore_) << name;
        imFileInfoRec8 info{};
        EXPECT_EQ(importer_.getInfo(info), 99) << name;
        EXPECT_EQ(importer_.closeFile(), 0) << name;
        EXPECT_EQ(host_.outstanding(), "") << name;
    }
}

TEST_F(ImportFiles, ACorruptSampleFailsItsFrameOnly)
{
    constexpr int kWidth = 32, kHeight = 16;
    movie_test::MovieSpec spec;
    spec.settings.width = kWidth;
    spec.settings.height = kHeight;
    spec.samples = premiere_test::encodedFrames(kWidth, kHeight, 3);
    spec.samples[1][0] = '0';  // the packed frame's magic, "1XVQ"
    const auto movie = premiere_test::writeImportMovie(folder_ / "corrupt.mov", spec);
    const imFileInfoRec8 info = openAndDescribe(movie.path.string());

    PPixHand frame = nullptr;
    // Frame 1's sample is corrupt, so the request answers 99. A buffer was created once and then
    // released, because nothing stays live although CreatePPix was called.
    EXPECT_EQ(frameAt(timeOf(1, info), frame, kWidth, kHeight), 99);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(host_.frames().live(), 0u);
    EXPECT_EQ(host_.faults().calls(HostOperation::CreatePPix), 1);
    EXPECT_NE(environment_.logLinesThrough("import error: bad frame - format not QVX1").size(), 0u);

    // The frames after and before the corrupt one still match the codec's own decode, requested in
    // that order, so one failed frame does not stop later requests.
    for (const int good : {2, 0}) {
        ASSERT_EQ(frameAt(timeOf(good, info), frame, kWidth, kHeight), 0) << good;
        EXPECT_EQ(rowsOf(frame, kWidth, kHeight), premiere_test::codecDecode(spec.samples[size_t(good)], kWidth, kHeight));
        host_.frames().dispose(frame);
    }
    // A time past the last frame.
    EXPECT_EQ(frameAt(timeOf(3, info), frame, kWidth, kHeight), 99);
    EXPECT_EQ(frame, nullptr);
    // A time more than a second before zero is refused as well.
    EXPECT_EQ(frameAt(-1 - kPrTicksPerSecond, frame, kWidth, kHeight), 99);
}

// A frame buffer of another size or format would be written past its end: such requests are
// refused before any buffer is made.
TEST_F(ImportFiles, RequestsForAnotherSizeOrFormatAreRefused)
{
    const auto movie = fakeMovie("refusals.mov");
    const imFileInfoRec8 info = openAndDescribe(movie.path.string());
    // The cases cover half and double size, one side wrong, zero sides, the 8-bit format, an
    // unknown format and negative sides. All of them are refused.
    const struct {
        int width, height;
        prPixelFormat format;
    } cases[] = {
        {32, 24, kBgra16},  {64, 24, kBgra16}, {128, 96, kBgra16},
        {64, 0, kBgra16},   {0, 48, kBgra16},  {64, 48, kPrPixelFormat_BGRA_4444_8u},
        {64, 48, 0x12345678}, {-64, -48, kBgra16},
    };
    for (const auto& c : cases) {
        PPixHand frame = nullptr;
        EXPECT_EQ(frameAt(timeOf(0, info), frame, c.width, c.height, c.format), 99) << c.width << "x" << c.height;
        EXPECT_EQ(frame, nullptr);
    }
    // CreatePPix was never called, so every refusal came before a buffer was made.
    EXPECT_EQ(host_.faults().calls(HostOperation::CreatePPix), 0);
    // The message names the requested size and format and the movie's; 32x24 is the first case, so
    // its line is logged.
    EXPECT_NE(environment_
                  .logLinesThrough("import error: frame request of 32x24 in pixel format 0x61726742 does not match "
                                   "the movie's 64x48 in 0x61726742")
                  .size(),
              0u);
}

// Whatever the host withholds or fails, a frame request answers an error and leaves nothing
// behind: no frame buffer, no suite, no record, no file.
struct Withholding {
    const char* name;
    const char* refusedSuite;  // refused from the start
    HostOperation failing;     // fails once the file information is read (Count: none)
    const char* logged;
};

// NoInformationRead skips getInfo, and its message shows the frame request then has no host
// suites. A failing operation set to Count means nothing is injected.
const Withholding kWithholdings[] = {
    {"NoInformationRead", nullptr, HostOperation::Count,
     "import error: no host suites - the file information was not read"},
    {"NoTimeSuite", "Premiere Time Suite", HostOperation::Count, "import error: no Time suite"},
    {"NoPPixSuite", "Premiere PPix Suite", HostOperation::Count, "import error: no PPix suite"},
    {"NoPPixCreatorSuite", "Premiere PPix Creator Suite", HostOperation::Count, "import error: no PPix Creator suite"},
    {"NoTickRate", nullptr, HostOperation::GetTicksPerSecond, "import error: no tick rate"},
    {"NoFrameBuffer", nullptr, HostOperation::CreatePPix, "import error: could not create the frame buffer"},
    {"NoPixels", nullptr, HostOperation::GetPixels, "import error: no pixels in the frame buffer"},
    {"NoRowBytes", nullptr, HostOperation::GetRowBytes, "import error: frame buffer rows too short"},
};

// gtest prints each parameter by its name.
void PrintTo(const Withholding& withholding, std::ostream* out)
{
    *out << withholding.name;
}

class WithheldFrameServices : public ImportFixture, public ::testing::WithParamInterface<Withholding> {};

TEST_P(WithheldFrameServices, AnswerAnErrorAndLeaveNothing)
{
    const Withholding& c = GetParam();
    movie_test::MovieSpec spec;
    spec.samples = premiere_test::encodedFrames(64, 48, 1);
    const auto movie = premiere_test::writeImportMovie(folder_ / "withheld.mov", spec);
    if (c.refusedSuite)
        host_.suites().refuse(c.refusedSuite);
    ASSERT_EQ(importer_.openFile(movie.path.string()), 0);
    imFileInfoRec8 info{};
    // Every entry except NoInformationRead reads the file information, so the frame request gets
    // past the point where that entry fails.
    if (std::string(c.name) != "NoInformationRead") {
        ASSERT_EQ(importer_.getInfo(info), 0);
    }
    // kForever keeps the operation failing on every call until the clear below.
    if (c.failing != HostOperation::Count)
        host_.faults().inject(c.failing, prSuiteError_Failed, 0, premiere_host::HostFaults::kForever);
    PPixHand frame = nullptr;
    EXPECT_EQ(frameAt(0, frame, 64, 48), 99);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(host_.frames().live(), 0u);
    EXPECT_NE(environment_.logLinesThrough(c.logged).size(), 0u);
    // The faults are cleared before TearDown closes the file, so the close and the leak checks run
    // on a working host.
    host_.faults().clear();
}

// Each entry becomes its own test, named after its name field.
INSTANTIATE_TEST_SUITE_P(Hosts, WithheldFrameServices, ::testing::ValuesIn(kWithholdings),
                         [](const ::testing::TestParamInfo<Withholding>& info) { return info.param.name; });

TEST_F(ImportFiles, NoMemoryForTheRecordAnswersAnErrorAndPublishesNothing)
{
    const auto movie = fakeMovie("no memory.mov");
    // The injected NewHandle fault leaves no memory for the record. The open answers 99 and leaves
    // neither a record nor a fileRef.
    host_.faults().inject(HostOperation::NewHandle, 0);
    EXPECT_EQ(importer_.openFile(movie.path.string()), 99);
    EXPECT_EQ(importer_.privateData(), nullptr);
    EXPECT_EQ(importer_.fileRef(), nullptr);
    EXPECT_NE(environment_.logLinesThrough("import error: could not allocate the file's record").size(), 0u);
    // The next open finds memory again.
    EXPECT_EQ(importer_.openFile(movie.path.string()), 0);
}

TEST_F(ImportFiles, InformationWithoutABasicSuiteIsAnErrorAndTheHandleIsUnlocked)
{
    const auto movie = fakeMovie("no suites.mov");
    ASSERT_EQ(importer_.openFile(movie.path.string()), 0);
    // The basic suite is withheld only after the open, so the open succeeds and only getInfo lacks
    // it.
    host_.withholdBasicSuite();
    imFileInfoRec8 info{};
    EXPECT_EQ(importer_.getInfo(info), 99);
    // The record handle is locked once and unlocked once, so the error path still unlocks it.
    EXPECT_EQ(host_.faults().calls(HostOperation::LockHandle), 1);
    EXPECT_EQ(host_.faults().calls(HostOperation::UnlockHandle), 1);
    EXPECT_NE(environment_.logLinesThrough("import error: no BasicSuite available").size(), 0u);
}

TEST_F(ImportFiles, SoundOutsideTheTrackIsSilence)
{
    movie_test::MovieSpec spec;
    spec.withAudio = true;
    spec.audio = {2, 8000, 1, kAudioUnsigned};
    // Two channels of unsigned 8-bit sound in one chunk of 100 frames make a 100-frame track.
    spec.audioChunkFrames = {100};
    const auto movie = fakeMovie("short sound.mov", spec);
    openAndDescribe(movie.path.string());
    // The PCM bytes are interleaved per frame. Byte b maps to b × 2 / 255 − 1, so 0 gives −1, 255
    // gives 1 and 128 gives about 0.004.
    const auto sample = [&](int64_t frame, int channel) {
        return float(uint8_t(movie.written.pcm[size_t(frame) * 2 + size_t(channel)])) * 2.0f / 255.0f - 1.0f;
    };
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // Position −5 with size 10 gives silence at indices 0–4 and track frames 0–4 at indices 5–9.
    // Position 90 with size 20 gives frames 90–99 at indices 0–9, then silence past the track.
    // Requests wholly outside the track, including the int64 extremes, are all silence and still
    // answer 0.
    const struct {
        int64_t position;
        uint32_t size;
        int64_t firstSound;  // request index of the sound's first frame delivered
        int64_t soundFrames;
    } cases[] = {
        {0, 100, 0, 100},   {90, 20, 0, 10},  {100, 5, 0, 0},   {kMax, 5, 0, 0},
        {-5, 10, 5, 5},     {-5, 200, 5, 100}, {kMin, 7, 0, 0},  {-10, 10, 0, 0},
    };
    for (const auto& c : cases) {
        // The buffers are filled with 9 first, so any sample left unwritten is neither sound nor
        // silence and fails the check.
        std::vector<float> left(c.size, 9.0f), right(c.size, 9.0f);
        float* buffers[] = {left.data(), right.data()};
        ASSERT_EQ(importer_.importAudio(c.position, c.size, buffers), 0) << c.position;
        for (int64_t i = 0; i < int64_t(c.size); ++i) {
            const bool sound = i >= c.firstSound && i < c.firstSound + c.soundFrames;
            // The track frame for index i starts at the position clamped to 0 and adds i's offset
            // from the first sound index.
            const int64_t frame = sound ? std::max<int64_t>(c.position, 0) + (i - c.firstSound) : 0;
            EXPECT_NEAR(left[size_t(i)], sound ? sample(frame, 0) : 0.0f, 1e-6) << c.position << " " << i;
            EXPECT_NEAR(right[size_t(i)], sound ? sample(frame, 1) : 0.0f, 1e-6) << c.position << " " << i;
        }
    }
}

TEST_F(ImportFiles, SoundFromAMovieWithoutItIsAnError)
{
    const auto movie = fakeMovie("silent.mov");
    openAndDescribe(movie.path.string());
    float sound[4];
    float* buffers[] = {sound};
    // A movie without a sound track answers 99 to any sound request.
    EXPECT_EQ(importer_.importAudio(0, 4, buffers), 99);
    EXPECT_NE(environment_.logLinesThrough("import error: no audio").size(), 0u);
}

TEST_F(ImportFiles, SoundIntoMissingBuffersIsAnError)
{
    movie_test::MovieSpec spec;
    spec.withAudio = true;
    spec.audioChunkFrames = {100};
    const auto movie = fakeMovie("stereo.mov", spec);
    openAndDescribe(movie.path.string());
    float left[4];
    // A null buffer in the array, and then no array at all, both answer 99.
    float* oneBuffer[] = {left, nullptr};
    EXPECT_EQ(importer_.importAudio(0, 4, oneBuffer), 99);
    EXPECT_EQ(importer_.importAudio(0, 4, nullptr), 99);
    EXPECT_NE(environment_.logLinesThrough("import error: no audio buffers").size(), 0u);
}

// The exporter's shut-down releases the codec registry; the importer builds it again.
TEST_F(ImportFiles, ImportAfterTheExportersShutDownFindsTheCodecAgain)
{
    movie_test::MovieSpec spec;
    spec.samples = premiere_test::encodedFrames(64, 48, 1);
    const auto movie = premiere_test::writeImportMovie(folder_ / "after shut-down.mov", spec);
    // The exporter is started and then shut down first, so the open below finds the codec registry
    // released and must build it again.
    ASSERT_EQ(driver_.startup().exporters.size(), 1u);
    EXPECT_EQ(driver_.shutdown(), exResult_Unsupported);

    const imFileInfoRec8 info = openAndDescribe(movie.path.string());
    PPixHand frame = nullptr;
    ASSERT_EQ(frameAt(timeOf(0, info), frame, 64, 48), 0);
    EXPECT_EQ(rowsOf(frame, 64, 48), premiere_test::codecDecode(spec.samples[0], 64, 48));
    host_.frames().dispose(frame);
}

} // namespace
