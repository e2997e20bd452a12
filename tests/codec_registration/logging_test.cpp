/*
 * Drives kst::Logger through its public calls and checks the exact text of the log file it leaves
 * in a temporary folder. Each test builds messages that share one fixed code location, pushes
 * them, and reads the file only after close(), the logger's destructor or a fatal message has
 * finished writing. The tests cover the line layout for each style, threshold filtering, thread
 * labels, replacing an old file, unusable folders reported on standard error, a fatal message that
 * drains the queue, lines from four threads, and the system log capture hook. The ProcessLogger
 * fixture configures the process-wide logger through a config file found via XDG_CONFIG_HOME.
 */
#include "codec_registration/logging.h"
#include "codec_registration/rational.h"

#include "platform/os_log/os_log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using test_support::readFile;
using test_support::TempDir;
using Message = kst::Logger::LogMessage;

const kst::CodeLocation& testLocation()
{
    // The location is allocated and never deleted, so the pointer each Message stores stays valid
    // until the process ends, static destruction included.
    static const kst::CodeLocation& location = *new kst::CodeLocation("/src/tests/here.cpp", 42);
    return location;
}

Message message(kst::LogMessageSeverity severity, const std::string& text,
                std::thread::id thread = std::this_thread::get_id())
{
    // The thread id defaults to the caller's, which gives an unnamed thread its id label in the
    // file.
    return Message{&testLocation(), severity, text, thread};
}

std::string threadLabel(std::thread::id id)
{
    std::ostringstream out;
    // Builds the label the file is expected to show for a thread without a name: its id as
    // std::thread::id streams it, in brackets.
    out << "[" << id << "]";
    return out.str();
}

std::string logFile(const TempDir& dir)
{
    return readFile(dir / kst::Logger::kLogFileName);
}

TEST(Logger, LineLayoutPerStyle)
{
    // Both location styles are expected to print the full path and line, then the thread name in
    // brackets; kStyleOff keeps only the severity and the text. The text's own newline ends the
    // line, and no second one is added.
    const struct {
        kst::LoggerLocationStyle style;
        const char* line;
    } cases[] = {
        {kst::kStyleShortWithThreadName, "/src/tests/here.cpp(42) [main] INFO: hello\n"},
        {kst::kStyleLongWithThreadName, "/src/tests/here.cpp(42) [main] INFO: hello\n"},
        {kst::kStyleOff, "INFO: hello\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The test's own thread appears as [main], although this test never names it.
        kst::Logger logger(kst::kSeverityInfo, dir.path().string(), c.style);
        logger.pushMessage(message(kst::kSeverityInfo, "hello\n"));
        // close() comes before the read, so every pushed line is in the file when it is compared.
        logger.close();
        EXPECT_EQ(logFile(dir), c.line);
    }
}

TEST(Logger, ThresholdFilters)
{
    // The threshold is inclusive: a message at the threshold's own severity is written.
    // kSeverityOff passes every severity, as kSeverityDebug does, while kSeverityFatal drops all
    // four of these non-fatal messages.
    const struct {
        kst::LogMessageSeverity threshold;
        const char* expected;
    } cases[] = {
        {kst::kSeverityOff, "DEBUG: d\nINFO: i\nWARNING: w\nERROR: e\n"},
        {kst::kSeverityDebug, "DEBUG: d\nINFO: i\nWARNING: w\nERROR: e\n"},
        {kst::kSeverityInfo, "INFO: i\nWARNING: w\nERROR: e\n"},
        {kst::kSeverityError, "ERROR: e\n"},
        {kst::kSeverityFatal, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        kst::Logger logger(c.threshold, dir.path().string(), kst::kStyleOff);
        logger.pushMessage(message(kst::kSeverityDebug, "d\n"));
        logger.pushMessage(message(kst::kSeverityInfo, "i\n"));
        logger.pushMessage(message(kst::kSeverityWarning, "w\n"));
        logger.pushMessage(message(kst::kSeverityError, "e\n"));
        logger.close();
        EXPECT_EQ(logFile(dir), c.expected) << c.threshold;
    }
}

TEST(Logger, ThreadNamesFirstNameWinsAndUnnamedThreadsShowTheirId)
{
    TempDir dir;
    kst::Logger logger(kst::kSeverityInfo, dir.path().string(), kst::kStyleShortWithThreadName);
    std::promise<std::thread::id> firstLogged;
    std::promise<void> secondDone;
    // Both threads stay alive together so that they cannot share an id.
    std::thread first([&] {
        logger.pushMessage(message(kst::kSeverityInfo, "before\n"));
        // Naming a thread after it has already logged does not change its label: both of its lines
        // show the id.
        logger.nameThread("late");
        logger.pushMessage(message(kst::kSeverityInfo, "after\n"));
        firstLogged.set_value(std::this_thread::get_id());
        secondDone.get_future().wait();
    });
    // Waiting here until the first thread has queued both lines fixes the order of the three lines
    // in the file.
    const std::thread::id unnamed = firstLogged.get_future().get();
    std::thread second([&] {
        logger.nameThread("worker1");
        // A second name for the same thread is ignored, and the line shows worker1.
        logger.nameThread("worker2");
        logger.pushMessage(message(kst::kSeverityWarning, "named\n"));
        secondDone.set_value();
    });
    // Both threads are joined before close(), so every push has returned before the queue is shut.
    second.join();
    first.join();
    logger.close();

    const std::string id = threadLabel(unnamed);
    EXPECT_EQ(logFile(dir), "/src/tests/here.cpp(42) " + id + " INFO: before\n" +  //
                                "/src/tests/here.cpp(42) " + id + " INFO: after\n" +
                                "/src/tests/here.cpp(42) [worker1] WARNING: named\n");
}

TEST(Logger, FileIsTruncatedAtStartAndAPathEndingInSlashWorks)
{
    TempDir dir;
    // A file left over from an earlier run must be replaced, not appended to.
    test_support::writeFile(dir / kst::Logger::kLogFileName, "old contents\n");
    // With a trailing slash the logger must still write kLogFileName directly inside dir, because
    // that is the file read back.
    kst::Logger logger(kst::kSeverityInfo, dir.path().string() + "/", kst::kStyleOff);
    logger.pushMessage(message(kst::kSeverityInfo, "new\n"));
    logger.close();
    EXPECT_EQ(logFile(dir), "INFO: new\n");
}

// A log folder that cannot take the file is said once on standard error, where the user sees it
// whatever the settings; no folder at all is the usual case and is not.
TEST(Logger, MissingFolderOrEmptyPathWritesNoFile)
{
    TempDir dir;
    // A regular file where a folder is expected produces the Not a directory case.
    test_support::writeFile(dir / "file", "");
    // The message names the folder with the log file's name appended, then the system's error
    // text. An empty path is expected to print nothing at all.
    const struct {
        std::string path;
        std::string said;
    } cases[] = {
        {(dir / "missing").string(), "Tessaro: cannot write the log file " + (dir / "missing").string() +
                                         "/Tessaro-log.txt (No such file or directory): log lines go to the system "
                                         "log only\n"},
        {(dir / "file").string(), "Tessaro: cannot write the log file " + (dir / "file").string() +
                                      "/Tessaro-log.txt (Not a directory): log lines go to the system log only\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        {
            // The inner block ends the logger's life before the capture is read, so anything it
            // writes to standard error in its constructor, push or destructor is included.
            kst::Logger logger(kst::kSeverityInfo, c.path, kst::kStyleOff);
            logger.pushMessage(message(kst::kSeverityInfo, "x\n"));
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.path;
    }
    // Only the regular file remains, so neither failing path created a folder or a log file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Logger, FatalDrainsAndClosesTheLogger)
{
    TempDir dir;
    kst::Logger logger(kst::kSeverityInfo, dir.path().string(), kst::kStyleOff);
    // A hundred lines are queued before the fatal one, so the fatal push must first write all of
    // them, in order.
    for (int i = 0; i < 100; ++i)
        logger.pushMessage(message(kst::kSeverityInfo, std::to_string(i) + "\n"));
    logger.pushMessage(message(kst::kSeverityFatal, "dying\n"));
    // Written before pushMessage returned: no close() needed.
    const std::string text = logFile(dir);
    // The first 14 characters check that INFO: 0 comes first and that another INFO line follows
    // it.
    EXPECT_EQ(text.substr(0, 14), "INFO: 0\nINFO: ");
    EXPECT_NE(text.find("INFO: 99\nFATAL: dying\n"), std::string::npos);
    // After the fatal message the logger accepts nothing more: this error line and the later
    // close() leave the file exactly as it was.
    logger.pushMessage(message(kst::kSeverityError, "dropped\n"));
    logger.close();
    EXPECT_EQ(logFile(dir), text);
}

TEST(Logger, ManyThreadsLoseNothing)
{
    TempDir dir;
    kst::Logger logger(kst::kSeverityInfo, dir.path().string(), kst::kStyleOff);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&logger] {
            for (int i = 0; i < 250; ++i)
                logger.pushMessage(message(kst::kSeverityInfo, "x\n"));
        });
    for (auto& thread : threads)
        thread.join();
    logger.close();
    const std::string text = logFile(dir);
    // Four threads times 250 pushes give 1000 lines, so a single lost or merged line changes the
    // count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000);
}

TEST(Logger, SystemLogReceivesLinesOnlyWhenDebugIsEnabled)
{
    std::vector<std::string> captured;
    std::mutex mutex;
    // The hook is guarded by a mutex in case it is called from another thread. Every line must
    // arrive with the debug type.
    platform::os_log::setCapture([&](os_log_type_t type, const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(type, OS_LOG_TYPE_DEBUG);
        captured.push_back(text);
    });
    for (bool enabled : {false, true}) {
        platform::os_log::setDebugEnabled(enabled);
        // An empty path writes no file, so the system log is the only destination checked here.
        kst::Logger logger(kst::kSeverityInfo, "", kst::kStyleOff);
        logger.pushMessage(message(kst::kSeverityWarning, enabled ? "on\n" : "off\n"));
        logger.close();
    }
    // The capture hook and the debug flag are process-wide, so they are reset to keep them from
    // reaching later tests.
    platform::os_log::setCapture(nullptr);
    platform::os_log::setDebugEnabled(false);
    // Only the line pushed while debug was enabled arrives, with a fixed name prefix before the
    // severity and with the text's newline kept.
    EXPECT_EQ(captured, std::vector<std::string>{"Tessaro - WARNING: on\n"});
}

// The process-wide logger reads its settings from the configuration file; each test runs in a
// process of its own, so this is the first use.
class ProcessLogger : public ::testing::Test {
protected:
    // Writes a config that lowers the threshold to debug and points the log at logs_. It then sets
    // XDG_CONFIG_HOME to home_, and both steps happen before a test body first touches
    // kst::Logger::theLogger().
    void SetUp() override
    {
        std::filesystem::create_directories(home_ / "Keelstone");
        nlohmann::json config = {{"logging", {{"threshold", "debug"}, {"path", logs_.path().string()}}}};
        test_support::writeFile(home_ / "Keelstone" / "config.json", config.dump());
        setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
    }

    TempDir home_;
    TempDir logs_;
};

TEST_F(ProcessLogger, CallSitesCarryFileLineAndFormattedValues)
{
    // The expected line number is that of the macro call on the next line, so the two lines must
    // stay next to each other.
    const int line = __LINE__ + 1;
    // The values are joined with no separator added. The Rational prints as {30000/1001} and 0.5
    // prints as 0.5.
    KST_DEBUG("frames ", 12, " at ", Rational{30000, 1001}, " ratio ", 0.5);
    kst::Logger::theLogger().close();
    EXPECT_EQ(readFile(logs_ / kst::Logger::kLogFileName),
              std::string(__FILE__) + "(" + std::to_string(line) + ") [main] DEBUG: frames 12 at {30000/1001} ratio 0.5\n");
}

TEST_F(ProcessLogger, CallSiteRecordsAreBuiltOnceAndIndexedInOrder)
{
    std::vector<size_t> indices;
    for (int i = 0; i < 3; ++i) {
        // Each static is initialised only on the first pass, so later passes read the same
        // records.
        static const kst::CodeLocation& first = *new kst::CodeLocation(__FILE__, __LINE__);
        static const kst::CodeLocation& second = *new kst::CodeLocation(__FILE__, __LINE__);
        indices.push_back(first.index);
        indices.push_back(second.index);
    }
    // indices holds the first and second site for each pass. indices[1] must be one past the first
    // site's index, and indices[4] is the first site on the third pass, so it must equal
    // indices[0].
    EXPECT_EQ(indices[1], indices[0] + 1);
    EXPECT_EQ(indices[4], indices[0]);
}

TEST_F(ProcessLogger, TerminateIsLoggedAsFatalBeforeTheProcessDies)
{
    // The default death-test style forks: the child sees this test's folders and settings.
    EXPECT_DEATH(
        {
            KST_INFO("about to terminate");
            std::terminate();
        },
        "");
    // The parent reads the file the dead child wrote into logs_. Both lines must be present, but
    // their order is not checked.
    const std::string text = readFile(logs_ / kst::Logger::kLogFileName);
    EXPECT_NE(text.find("[main] INFO: about to terminate\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FATAL: std::terminate called\n"), std::string::npos) << text;
}

} // namespace
