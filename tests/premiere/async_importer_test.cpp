// The asynchronous importer through the real plug-in library, driven by the simulated Premiere Pro
// as a player drives it: frames asked for ahead of time on one thread and collected on another,
// flushed, closed with requests pending, failing, with every frame buffer, suite and file counted
// back.

#include "tests/premiere/import_fixture.h"

#include "hosts/premiere/async_importer_driver.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using premiere_host::AsyncImporterDriver;
using premiere_host::HostOperation;
using premiere_test::ImportFixture;
using premiere_test::kBgra16;
using test_support::LogLine;

constexpr int kWidth = 64, kHeight = 48;

class AsyncImport : public ImportFixture {
protected:
    // A movie of `frames` coded pictures, opened and described; sample `corrupt` (when not -1)
    // carries a broken packed-frame header.
    imFileInfoRec8 openMovie(int frames, int corrupt = -1, int width = kWidth, int height = kHeight)
    {
        width_ = width;
        height_ = height;
        std::vector<std::string> samples = premiere_test::encodedFrames(width, height, frames);
        if (corrupt >= 0)
            samples[size_t(corrupt)][0] = '0';  // the packed frame's magic, "1XVQ"
        path_ = writeMovie("async.mov", samples);
        return openAndDescribe(path_.string());
    }

    // A movie of these samples at the movie's size, written to `name` in the test's folder; its
    // samples are the ones frames are checked against from now on.
    std::filesystem::path writeMovie(const std::string& name, const std::vector<std::string>& samples)
    {
        movie_test::MovieSpec spec;
        spec.settings.width = width_;
        spec.settings.height = height_;
        spec.samples = samples;
        samples_ = samples;
        return premiere_test::writeImportMovie(folder_ / name, spec).path;
    }

    std::unique_ptr<AsyncImporterDriver> createAsync(int32_t expected = 0)
    {
        int32_t created = -1;
        auto async = std::make_unique<AsyncImporterDriver>(importer_, created);
        EXPECT_EQ(created, expected);
        return async;
    }

    int32_t initiate(AsyncImporterDriver& async, int frame, const imFileInfoRec8& info)
    {
        imFrameFormat wanted{width_, height_, kBgra16};
        PPixHand left = nullptr;
        const int32_t answer = async.initiate(timeOf(frame, info), wanted, &left);
        EXPECT_EQ(left, nullptr) << "an initiate hands over no frame";
        return answer;
    }

    // The frame the synchronous importer delivers for the same time.
    std::vector<uint8_t> synchronousFrame(int frame, const imFileInfoRec8& info)
    {
        PPixHand buffer = nullptr;
        EXPECT_EQ(frameAt(timeOf(frame, info), buffer, kWidth, kHeight), 0) << frame;
        std::vector<uint8_t> rows = rowsOf(buffer, kWidth, kHeight);
        host_.frames().dispose(buffer);
        return rows;
    }

    // Collects the frame, checks it against the codec's own decode and gives it back.
    void expectFrame(AsyncImporterDriver& async, int frame, const imFileInfoRec8& info)
    {
        PPixHand buffer = nullptr;
        ASSERT_EQ(async.getFrame(timeOf(frame, info), buffer), 0) << frame;
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(rowsOf(buffer, width_, height_),
                  premiere_test::codecDecode(samples_[size_t(frame)], width_, height_))
            << frame;
        EXPECT_EQ(host_.frames().dispose(buffer), 0);
    }

    int width_ = kWidth;
    int height_ = kHeight;
    std::vector<std::string> samples_;
    std::filesystem::path path_;
};

TEST_F(AsyncImport, FramesAskedForOnOneThreadAndCollectedOnAnotherAreTheSynchronousFrames)
{
    const imFileInfoRec8 info = openMovie(10);
    EXPECT_EQ(info.supportsAsyncIO, 1);
    auto async = createAsync();
    const int frames[] = {7, 3, 5, 3};
    std::thread initiator([&] {
        for (const int frame : frames)
            EXPECT_EQ(initiate(*async, frame, info), 0) << frame;
    });
    initiator.join();

    std::map<int, std::vector<std::vector<uint8_t>>> collected;
    std::thread collector([&] {
        for (const int frame : frames) {
            PPixHand buffer = nullptr;
            ASSERT_EQ(async->getFrame(timeOf(frame, info), buffer), 0) << frame;
            collected[frame].push_back(rowsOf(buffer, kWidth, kHeight));
            EXPECT_EQ(host_.frames().dispose(buffer), 0);
        }
    });
    collector.join();
    for (const int frame : {3, 5, 7}) {
        const std::vector<uint8_t> synchronous = synchronousFrame(frame, info);
        for (const std::vector<uint8_t>& rows : collected[frame])
            EXPECT_EQ(rows, synchronous) << frame;
    }
    EXPECT_EQ(collected[3].size(), 2u);
    EXPECT_EQ(host_.faults().calls(HostOperation::CreatePPix), 4 + 3);
    EXPECT_EQ(async->close(), 0);
}

TEST_F(AsyncImport, FlushDisposesWhatIsPendingOnce)
{
    const imFileInfoRec8 info = openMovie(6);
    auto async = createAsync();
    for (const int frame : {1, 4, 2})
        ASSERT_EQ(initiate(*async, frame, info), 0);
    EXPECT_EQ(async->flush(), 0);
    EXPECT_EQ(host_.frames().live(), 0u);
    EXPECT_EQ(host_.faults().calls(HostOperation::DisposePPix), 3);
    PPixHand buffer = reinterpret_cast<PPixHand>(&buffer);
    EXPECT_EQ(async->getFrame(timeOf(4, info), buffer), 3);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(async->flush(), 0);  // nothing left to flush
    EXPECT_EQ(host_.faults().calls(HostOperation::DisposePPix), 3);

    // The importer goes on after a flush.
    ASSERT_EQ(initiate(*async, 5, info), 0);
    expectFrame(*async, 5, info);
}

TEST_F(AsyncImport, GetsForFramesNotPendingFindNothing)
{
    const imFileInfoRec8 info = openMovie(4);
    auto async = createAsync();
    PPixHand buffer = reinterpret_cast<PPixHand>(&buffer);
    EXPECT_EQ(async->getFrame(timeOf(2, info), buffer), 3);
    EXPECT_EQ(buffer, nullptr);

    // Each request is collected once.
    ASSERT_EQ(initiate(*async, 2, info), 0);
    expectFrame(*async, 2, info);
    buffer = reinterpret_cast<PPixHand>(&buffer);
    EXPECT_EQ(async->getFrame(timeOf(2, info), buffer), 3);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(host_.faults().calls(HostOperation::CreatePPix), 1);
}

TEST_F(AsyncImport, TwoAsynchronousImportersOfOneFileAndTheSynchronousOneAllDecode)
{
    const imFileInfoRec8 info = openMovie(5);
    auto first = createAsync();
    auto second = createAsync();
    EXPECT_NE(first->importer(), second->importer());
    EXPECT_EQ(premiere_test::openDescriptors(), descriptorsBefore_ + 3);
    for (const int frame : {0, 4})
        ASSERT_EQ(initiate(*first, frame, info), 0);
    ASSERT_EQ(initiate(*second, 4, info), 0);
    EXPECT_EQ(synchronousFrame(1, info), premiere_test::codecDecode(samples_[1], kWidth, kHeight));
    expectFrame(*second, 4, info);
    expectFrame(*first, 4, info);
    expectFrame(*first, 0, info);

    // An asynchronous importer keeps its own stream when the file is closed.
    EXPECT_EQ(importer_.closeFile(), 0);
    ASSERT_EQ(initiate(*second, 3, info), 0);
    expectFrame(*second, 3, info);
    EXPECT_EQ(first->close(), 0);
    EXPECT_EQ(second->close(), 0);
    EXPECT_EQ(premiere_test::openDescriptors(), descriptorsBefore_);
}

// The host closes with requests pending, some of them being decoded into their frame buffers and
// some still waiting to be read: the session stops first, then every pending frame buffer is
// disposed (the sanitizer build sees a worker that writes into one after that); nothing is left
// and nothing runs on.
TEST_F(AsyncImport, CloseWithRequestsPendingLeavesNothing)
{
    const imFileInfoRec8 info = openMovie(8, -1, 640, 480);
    for (const int pending : {1, 40}) {
        auto async = createAsync();
        for (int i = 0; i < pending; ++i)
            ASSERT_EQ(initiate(*async, i % 8, info), 0);
        EXPECT_EQ(async->close(), 0);
        EXPECT_EQ(host_.frames().live(), 0u) << pending;
        EXPECT_EQ(host_.frames().strayDisposals(), 0u);
        EXPECT_EQ(premiere_test::openDescriptors(), descriptorsBefore_ + 1) << pending;
    }
    // A null importer is nothing to close.
    int32_t created = -1;
    AsyncImporterDriver entry(importer_, created);
    EXPECT_EQ(entry.call(aiClose, nullptr), 0);
}

TEST_F(AsyncImport, ACorruptSampleFailsItsFrameOnly)
{
    const imFileInfoRec8 info = openMovie(4, 1);
    auto async = createAsync();
    for (const int frame : {1, 2, 9})
        ASSERT_EQ(initiate(*async, frame, info), 0);  // 9: past the end, refused by the read
    for (const int failing : {1, 9}) {
        PPixHand buffer = nullptr;
        EXPECT_EQ(async->getFrame(timeOf(failing, info), buffer), 3) << failing;
        EXPECT_EQ(buffer, nullptr) << failing;
    }
    // The host learns only that they failed; the log says why.
    environment_.logLinesThrough("frame 1 not decoded - bad frame - format not QVX1");
    environment_.logLinesThrough("frame 9 not read - could not read frame 9 - frame out of range");
    // The failed frames' buffers went back through the PPix suite; frame 2's is still pending.
    EXPECT_EQ(host_.faults().calls(HostOperation::DisposePPix), 2);
    EXPECT_EQ(host_.frames().live(), 1u);
    expectFrame(*async, 2, info);
    ASSERT_EQ(initiate(*async, 3, info), 0);
    expectFrame(*async, 3, info);
}

// A player's run: one thread keeps a window of requests in flight, another collects them in order.
// Every frame comes back whole, and every frame buffer back to the host.
TEST_F(AsyncImport, ManyRequestsInFlightComeBackInOrder)
{
    constexpr int kFrames = 12, kRequests = 120, kAhead = 6;
    const imFileInfoRec8 info = openMovie(kFrames);
    std::vector<std::vector<uint8_t>> expected;
    for (int frame = 0; frame < kFrames; ++frame)
        expected.push_back(premiere_test::codecDecode(samples_[size_t(frame)], kWidth, kHeight));
    auto async = createAsync();

    std::mutex mutex;
    std::condition_variable changed;
    int initiated = 0, collected = 0;
    std::thread initiator([&] {
        for (int i = 0; i < kRequests; ++i) {
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return initiated - collected < kAhead; });
            }
            EXPECT_EQ(initiate(*async, (i * 5) % kFrames, info), 0) << i;
            std::lock_guard lock(mutex);
            ++initiated;
            changed.notify_all();
        }
    });
    for (int i = 0; i < kRequests; ++i) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return initiated > i; });
        }
        PPixHand buffer = nullptr;
        ASSERT_EQ(async->getFrame(timeOf((i * 5) % kFrames, info), buffer), 0) << i;
        EXPECT_EQ(rowsOf(buffer, kWidth, kHeight), expected[size_t((i * 5) % kFrames)]) << i;
        EXPECT_EQ(host_.frames().dispose(buffer), 0);
        std::lock_guard lock(mutex);
        ++collected;
        changed.notify_all();
    }
    initiator.join();
    EXPECT_EQ(host_.faults().calls(HostOperation::CreatePPix), kRequests);
    EXPECT_EQ(host_.frames().live(), 0u);
    EXPECT_EQ(async->close(), 0);
}

// An initiate the importer cannot serve answers 2, says nothing, files nothing and disposes the
// frame buffer it made.
TEST_F(AsyncImport, RefusedInitiatesKeepNoFrameBuffer)
{
    const imFileInfoRec8 info = openMovie(3);
    auto async = createAsync();
    const struct {
        const char* name;
        HostOperation failing;  // Count: none
        imFrameFormat wanted;
        int made;  // frame buffers made for it, and so disposed
        const char* why;
    } cases[] = {
        {"no tick rate", HostOperation::GetTicksPerSecond, {kWidth, kHeight, kBgra16}, 0, "no tick rate"},
        {"another size", HostOperation::Count, {kWidth / 2, kHeight, kBgra16}, 0,
         "frame request of 32x48 in pixel format 0x61726742 does not match the movie's 64x48 in 0x61726742"},
        {"another format", HostOperation::Count, {kWidth, kHeight, kPrPixelFormat_BGRA_4444_8u}, 0,
         "frame request of 64x48 in pixel format 0x61726762 does not match the movie's 64x48 in 0x61726742"},
        {"no frame buffer", HostOperation::CreatePPix, {kWidth, kHeight, kBgra16}, 0, "could not create the frame buffer"},
        {"no pixels", HostOperation::GetPixels, {kWidth, kHeight, kBgra16}, 1, "no pixels in the frame buffer"},
        {"no row bytes", HostOperation::GetRowBytes, {kWidth, kHeight, kBgra16}, 1, "frame buffer rows too short"},
    };
    for (const auto& c : cases) {
        const int disposedBefore = host_.faults().calls(HostOperation::DisposePPix);
        if (c.failing != HostOperation::Count)
            host_.faults().inject(c.failing, prSuiteError_Failed);
        imFrameFormat wanted = c.wanted;
        EXPECT_EQ(async->initiate(timeOf(1, info), wanted), 2) << c.name;
        host_.faults().clear();
        EXPECT_EQ(host_.frames().live(), 0u) << c.name;
        EXPECT_EQ(host_.faults().calls(HostOperation::DisposePPix) - disposedBefore, c.made) << c.name;
        PPixHand buffer = nullptr;
        EXPECT_EQ(async->getFrame(timeOf(1, info), buffer), 3) << c.name;
    }
    // Nothing was filed; each refusal logged why, and an error of the entry marks the end.
    EXPECT_EQ(async->call(aiFlush, nullptr), 2);
    std::vector<std::string> errors, expected;
    for (const LogLine& line : environment_.logLinesThrough("async import exception: no asynchronous importer"))
        if (line.severity == "ERROR")
            errors.push_back(line.text);
    for (const auto& c : cases)
        expected.push_back(std::string("frame request not accepted - ") + c.why);
    expected.push_back("async import exception: no asynchronous importer");
    EXPECT_EQ(errors, expected);

    ASSERT_EQ(initiate(*async, 1, info), 0);
    expectFrame(*async, 1, info);
}

TEST_F(AsyncImport, EntryAnswersAndLogsEachSelector)
{
    const imFileInfoRec8 info = openMovie(2);
    auto async = createAsync();
    void* importer = async->importer();
    imSourceVideoRec noFrame{importer, timeOf(0, info), nullptr, 0, nullptr};
    const struct {
        int32_t selector;
        void* param;
        int32_t answer;
        std::vector<std::pair<std::string, std::string>> lines;  // after the selector line
    } cases[] = {
        {1, importer, 1, {{"DEBUG", "aiCancelAsyncRead"}}},
        {1, nullptr, 1, {{"DEBUG", "aiCancelAsyncRead"}}},
        {5, importer, 1, {}},
        {-1, importer, 1, {}},
        {1000, nullptr, 1, {}},
        {0, nullptr, 2, {{"DEBUG", "aiInitiateAsyncRead"}, {"ERROR", "async import exception: no asynchronous read record"}}},
        {2, nullptr, 2, {{"DEBUG", "aiFlush"}, {"ERROR", "async import exception: no asynchronous importer"}}},
        {2, importer, 0, {{"DEBUG", "aiFlush"}}},
        {3, nullptr, 2, {{"DEBUG", "aiGetFrame"}, {"ERROR", "async import exception: no source video record"}}},
        {3, &noFrame, 2, {{"DEBUG", "aiGetFrame"}, {"ERROR", "async import exception: no place for the frame"}}},
        {4, nullptr, 0, {{"DEBUG", "aiClose"}}},
    };
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(async->call(c.selector, c.param), c.answer) << c.selector;
        expected.emplace_back("DEBUG", "xAsyncImportEntry selector=" + std::to_string(c.selector));
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    }
    EXPECT_EQ(async->close(), 0);
    expected.emplace_back("DEBUG", "xAsyncImportEntry selector=4");
    expected.emplace_back("DEBUG", "aiClose");
    // A file of its own name marks the end.
    EXPECT_EQ(importer_.closeFile(), 0);
    EXPECT_EQ(importer_.openFile("/nonexistent/end of the async selectors.mov"), 2);
    std::vector<std::pair<std::string, std::string>> logged;
    for (const LogLine& line : environment_.logLinesThrough("end of the async selectors.mov for reading"))
        if (line.source == "async_import_entry.cpp" || line.source == "selector_barrier.cpp")
            logged.emplace_back(line.severity, line.text);
    EXPECT_EQ(logged, expected);
}

// What the importer needs to make an asynchronous importer: a record, the file it names, the
// host's suites. Without any of them: 99, with what went wrong in the log, and nothing left behind.
TEST_F(AsyncImport, CreationRefusals)
{
    openMovie(2);
    const std::string before = host_.outstanding();  // the open file's
    const struct {
        const char* name;
        const char* logged;
    } cases[] = {
        {"no record", "import error: no asynchronous importer creation record"},
        {"no file record", "import error: no file record"},
        {"file gone", "import error: could not open "},
        {"no Time suite", "import error: no Time suite"},
        {"no basic suite", "import error: no BasicSuite available"},  // last: withheld for good
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        int32_t answer = -1;
        if (name == "no record") {
            answer = importer_.call(imCreateAsyncImporter, nullptr);
        } else if (name == "no file record") {
            imAsyncImporterCreationRec creation{nullptr, nullptr, nullptr};
            answer = importer_.call(imCreateAsyncImporter, &creation);
            EXPECT_EQ(creation.asyncImporter, nullptr);
        } else {
            if (name == "file gone")
                std::filesystem::rename(path_, folder_ / "moved.mov");
            if (name == "no basic suite")
                host_.withholdBasicSuite();
            if (name == "no Time suite")
                host_.suites().refuse("Premiere Time Suite");
            AsyncImporterDriver async(importer_, answer);
            EXPECT_EQ(async.importer(), nullptr);
            if (name == "file gone")
                std::filesystem::rename(folder_ / "moved.mov", path_);
        }
        EXPECT_EQ(answer, 99) << c.name;
        EXPECT_NE(environment_.logLinesThrough(c.logged).size(), 0u) << c.name;
        EXPECT_EQ(host_.outstanding(), before) << c.name;
        EXPECT_EQ(premiere_test::openDescriptors(), descriptorsBefore_ + 1) << c.name;
    }
}

// The host has a file's description and sound from the file its record opened, and its pictures
// from an asynchronous importer, which opens the file by its name once more: another movie renamed
// over the name in between would give the pictures of one movie and the sound of another. So the
// asynchronous importer is made only for the file the record opened, and the refusal says why.
TEST_F(AsyncImport, MadeOnlyForTheFileTheRecordOpened)
{
    const imFileInfoRec8 info = openMovie(3);
    const std::vector<std::string> opened = samples_;
    const std::vector<std::string> reversed(opened.rbegin(), opened.rend());  // another movie of its size
    const std::string before = host_.outstanding();  // the open file's
    std::filesystem::create_hard_link(path_, folder_ / "opened.mov");
    std::filesystem::rename(writeMovie("other.mov", reversed), path_);
    createAsync(imResult_OtherError);
    EXPECT_NE(environment_
                  .logLinesThrough("import error: " + path_.string() +
                                   " changed while it was read: the file at its name is no longer the one opened")
                  .size(),
              0u);
    EXPECT_EQ(host_.outstanding(), before);
    EXPECT_EQ(premiere_test::openDescriptors(), descriptorsBefore_ + 1);

    // It is the file, not the name, that counts: the one opened, back under its name, is read.
    std::filesystem::rename(folder_ / "opened.mov", path_);
    samples_ = opened;
    auto async = createAsync();
    ASSERT_EQ(initiate(*async, 0, info), 0);
    expectFrame(*async, 0, info);
    EXPECT_EQ(async->close(), 0);

    // Once the record has opened the new movie, after a quiet, the host reads it all from there.
    std::filesystem::rename(writeMovie("other.mov", reversed), path_);
    ASSERT_EQ(importer_.quietFile(), 0);
    ASSERT_EQ(importer_.openFile(path_.string()), 0);
    async = createAsync();
    ASSERT_EQ(initiate(*async, 0, info), 0);
    expectFrame(*async, 0, info);
    EXPECT_EQ(async->close(), 0);

    // A record that never opened its file read nothing to keep to.
    EXPECT_EQ(importer_.closeFile(), 0);
    const std::filesystem::path later = folder_ / "later.mov";
    ASSERT_EQ(importer_.openFile(later.string()), imResult_BadFile);
    writeMovie("later.mov", opened);
    createAsync(imResult_OtherError);
    EXPECT_NE(environment_.logLinesThrough("import error: " + later.string() + " was never opened").size(), 0u);
}

} // namespace
