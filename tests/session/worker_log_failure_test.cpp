// Workers whose log cannot take an error line (out of memory, say) still do what the failure asks
// of them: a frame request that failed is answered failed, and an export whose job failed is
// refused and reported at close. Neither session may lose a request or end the process for want
// of a log line.
//
// This program is linked with the logger's entry wrapped (see CMakeLists.txt): once armed, every
// error line it is handed throws instead of being logged.

#include "session/exporter.h"
#include "session/importer.h"

#include "codec_registration/logging.h"
#include "tests/movie/memory_movie_source.h"
#include "tests/movie/written_movie.h"
#include "tests/session/export_harness.h"
#include "tests/session/fake_decoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

std::atomic<bool> g_errorLinesThrow{false};

} // namespace

extern "C" {

void __real__ZN3kst10logMessageERKNS_12CodeLocationENS_18LogMessageSeverityERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const kst::CodeLocation& location, kst::LogMessageSeverity severity, const std::string& text);

// kst::logMessage, as the sessions reach it.
void __wrap__ZN3kst10logMessageERKNS_12CodeLocationENS_18LogMessageSeverityERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const kst::CodeLocation& location, kst::LogMessageSeverity severity, const std::string& text)
{
    if (g_errorLinesThrow && severity >= kst::kSeverityError)
        throw std::runtime_error("the log cannot take the line");
    __real__ZN3kst10logMessageERKNS_12CodeLocationENS_18LogMessageSeverityERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
        location, severity, text);
}

} // extern "C"

namespace {

using namespace std::chrono_literals;
using session_test::corruptSample;
using session_test::decodedId;
using session_test::idSample;

class UnloggableErrors : public ::testing::Test {
protected:
    void SetUp() override { g_errorLinesThrow = true; }
    void TearDown() override { g_errorLinesThrow = false; }
};

// The results of an import session's requests, by frame.
class Results {
public:
    std::pair<FrameCallback, FrameCallback> callbacks(int frame)
    {
        return {[this, frame](const DecoderJob& job) { record(frame, decodedId(job)); },
                [this, frame](const DecoderJob&) { record(frame, -1); }};
    }

    // False when fewer than `count` results came within a generous time.
    bool waitFor(size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return results_.size() >= count; });
    }

    std::map<int, int32_t> results() const
    {
        std::lock_guard lock(mutex_);
        return results_;
    }

private:
    void record(int frame, int32_t id)
    {
        std::lock_guard lock(mutex_);
        results_[frame] = id;
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int, int32_t> results_;
};

TEST_F(UnloggableErrors, ImportRequestsThatFailAreStillAnsweredFailed)
{
    movie_test::MovieSpec spec;
    spec.samples = {idSample(0), corruptSample(), idSample(2)};
    const auto source = movie_test::memorySource(movie_test::writeMovie(spec).bytes);
    Importer importer(movie_test::openMemoryMovie(source), session_test::makeFakeDecoder(), 2);

    // Frame 1 fails to decode, frame 7 (not in the movie) to be read; the others decode.
    Results results;
    for (const int frame : {1, 7, 0, 2}) {
        auto [onDecoded, onFailed] = results.callbacks(frame);
        importer.requestFrame(frame, onDecoded, onFailed);
    }
    ASSERT_TRUE(results.waitFor(4)) << results.results().size() << " of 4 requests answered";
    EXPECT_EQ(results.results(), (std::map<int, int32_t>{{0, 0}, {1, -1}, {2, 2}, {7, -1}}));
    EXPECT_NO_THROW(importer.close());
}

TEST_F(UnloggableErrors, AFailedExportJobStillFailsTheSession)
{
    session_test::ExportHarness harness;
    harness.codec->failAtFrame = 2;
    harness.start(session_test::pool(2));
    EXPECT_EQ(session_test::dispatchUntilRefused(harness, 0, 1000), "error while exporting");
    EXPECT_EQ(session_test::failureOf([&] { harness.exporter->close(); }), "error writing");
    harness.exporter.reset();
    EXPECT_EQ(harness.file->closes, 1);
}

} // namespace
