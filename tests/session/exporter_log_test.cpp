// The session as the configuration file sets it up, seen through its log. Each case runs in a
// process of its own, so the settings written here are the ones the process loads.

#include "session/exporter.h"

#include "codec_registration/logging.h"
#include "tests/session/export_harness.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using session_test::ExportHarness;
using test_support::TempDir;

// One parsed log line: the thread name between brackets, the severity word, and the message after
// it.
struct LogLine {
    std::string thread;
    std::string severity;
    std::string text;
};

// Each test gets a fresh home and log directory. SetUp writes the configuration file before any
// session starts. The debug threshold lets the DEBUG timing lines through, and subclasses change
// only the exporter settings.
class ConfiguredSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        const nlohmann::json config = {
            {"logging", {{"threshold", "debug"}, {"path", logs_.path().string()}}},
            {"exporter", exporterSettings()},
        };
        // With XDG_CONFIG_HOME pointed at the temporary home, the file is found at
        // home/Keelstone/config.json.
        std::filesystem::create_directories(home_ / "Keelstone");
        test_support::writeFile(home_ / "Keelstone" / "config.json", config.dump());
        // The third argument overwrites any value the environment already held.
        setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
    }

    // Every line written so far; closes the logger.
    std::vector<LogLine> logLines() const
    {
        // Closing the logger first means every line is in the file before it is read. Call this
        // once, after the sessions are done.
        kst::Logger::theLogger().close();
        std::vector<LogLine> lines;
        std::istringstream text(test_support::readFile(logs_ / kst::Logger::kLogFileName));
        for (std::string line; std::getline(text, line);) {
            // source(line) [thread] SEVERITY: text
            const size_t threadStart = line.find(") [");
            const size_t threadEnd = line.find("] ", threadStart);
            const size_t severityEnd = line.find(": ", threadEnd);
            // A line not in this form fails the test but is skipped, so the remaining lines are
            // still checked.
            if (threadStart == std::string::npos || threadEnd == std::string::npos || severityEnd == std::string::npos) {
                ADD_FAILURE() << "unexpected log line: " << line;
                continue;
            }
            lines.push_back({line.substr(threadStart + 3, threadEnd - threadStart - 3),
                             line.substr(threadEnd + 2, severityEnd - threadEnd - 2), line.substr(severityEnd + 2)});
        }
        return lines;
    }

    // Two workers to start with and at most two. The subclasses override this to test how the
    // settings are checked.
    virtual nlohmann::json exporterSettings() const { return {{"initialWorkers", 2}, {"maxWorkers", 2}}; }

    TempDir home_;
    TempDir logs_;
};

class OversizedPool : public ConfiguredSession {
protected:
    // Both settings are far above the ceiling, and the initial count also exceeds the maximum.
    nlohmann::json exporterSettings() const override { return {{"initialWorkers", 100000}, {"maxWorkers", 10000}}; }
};

class MoreToStartWithThanTheMaximum : public ConfiguredSession {
protected:
    nlohmann::json exporterSettings() const override { return {{"initialWorkers", 32}, {"maxWorkers", 1}}; }
};

// Whether `text` is `pattern` with each "#" standing for a decimal number.
bool matches(const std::string& text, const std::string& pattern)
{
    // The pattern is cut at each '#'. Each literal piece must match exactly, and each '#' consumes
    // whatever strtod parses, so signs and exponents also pass. For example, "took #ms" against
    // "took 1.25ms" matches "took ", reads 1.25, then matches "ms". The text must end right after
    // the last piece.
    const char* at = text.c_str();
    for (size_t start = 0;;) {
        const size_t hash = pattern.find('#', start);
        const std::string piece = pattern.substr(start, hash == std::string::npos ? std::string::npos : hash - start);
        if (std::strncmp(at, piece.c_str(), piece.size()) != 0)
            return false;
        at += piece.size();
        if (hash == std::string::npos)
            return *at == '\0';
        char* end = nullptr;
        std::strtod(at, &end);
        if (end == at)
            return false;
        at = end;
        start = hash + 1;
    }
}

// The lines of a thread (a name ending in "*" stands for every name it begins) and severity whose
// text matches the pattern.
int count(const std::vector<LogLine>& lines, const std::string& thread, const std::string& severity,
          const std::string& pattern)
{
    // A trailing '*' turns the name into a prefix, so "worker*" counts lines from worker0, worker1
    // and so on. The rfind at position 0 tests "begins with".
    const bool prefix = !thread.empty() && thread.back() == '*';
    const std::string name = prefix ? thread.substr(0, thread.size() - 1) : thread;
    int found = 0;
    for (const LogLine& line : lines) {
        const bool threadMatches = prefix ? line.thread.rfind(name, 0) == 0 : line.thread == name;
        if (threadMatches && line.severity == severity && matches(line.text, pattern))
            ++found;
    }
    return found;
}

// The pool of two comes from the configuration file. Five jobs, three video and two audio, go
// through it, 16 bytes of PCM each.
TEST_F(ConfiguredSession, PoolSizeFromTheFileAndTimingLinesInTheLog)
{
    ExportHarness harness;
    harness.codec->maxDelayMicros = 1000;
    harness.startConfigured(true);
    EXPECT_EQ(harness.exporter->workerCount(), 2u);
    EXPECT_EQ(harness.exporter->maxWorkers(), 2);
    const std::string pcm(16, '\x11');
    harness.dispatchFrame(0);
    harness.dispatchAudio(0, pcm);
    harness.dispatchFrame(1);
    harness.dispatchAudio(1920, pcm);
    harness.dispatchFrame(2);
    harness.exporter->close();

    const std::vector<LogLine> lines = logLines();
    EXPECT_EQ(count(lines, "main", "INFO", "worker threads"), 1);
    EXPECT_EQ(count(lines, "main", "INFO", "  initial: 2"), 1);
    EXPECT_EQ(count(lines, "main", "INFO", "  maximum: 2"), 1);
    EXPECT_EQ(count(lines, "main", "INFO", "closing export session - final worker pool size 2"), 1);
    EXPECT_EQ(count(lines, "worker0", "DEBUG", "starting worker"), 1);
    EXPECT_EQ(count(lines, "worker1", "DEBUG", "starting worker"), 1);

    const std::string workers = "worker*";
    for (const std::string name : {"video@0", "video@1", "video@2"}) {
        SCOPED_TRACE(name);
        // Throttling and queuing are timed on the dispatching thread and only for video frames.
        // The check below makes sure no audio job ever logs there.
        EXPECT_EQ(count(lines, "main", "DEBUG", name + " throttling took #ms"), 1);
        EXPECT_EQ(count(lines, "main", "DEBUG", name + " queuing took #ms"), 1);
    }
    for (const std::string name : {"video@0", "audio@0", "video@1", "audio@1920", "video@2"}) {
        SCOPED_TRACE(name);
        // Each job is exported, encoded and written on some worker, once each, whichever worker it
        // lands on.
        EXPECT_EQ(count(lines, workers, "DEBUG", "exporting " + name), 1);
        EXPECT_EQ(count(lines, workers, "DEBUG", name + " encoding"), 1);
        EXPECT_EQ(count(lines, workers, "DEBUG", name + " encoding took #ms"), 1);
        // The double space is part of the logged text.
        EXPECT_EQ(count(lines, workers, "DEBUG", name + " writing took #ms  utilisation=#"), 1);
    }
    for (const LogLine& line : lines)
        EXPECT_FALSE(line.text.rfind("audio@", 0) == 0 && line.thread == "main") << line.text;

    // Written in the order dispatched, audio between the frames it came between.
    std::vector<std::string> written;
    // The lines ending in " writing" name each job as its writing starts. Their order in the log
    // is therefore the order of the movie.
    for (const LogLine& line : lines) {
        if (line.text.size() > 8 && line.text.substr(line.text.size() - 8) == " writing")
            written.push_back(line.text.substr(0, line.text.size() - 8));
    }
    EXPECT_EQ(written, (std::vector<std::string>{"video@0", "audio@0", "video@1", "audio@1920", "video@2"}));
}

TEST_F(ConfiguredSession, WorkerFailureIsLoggedWithItsText)
{
    ExportHarness harness;
    harness.codec->failAtFrame = 1;
    harness.startConfigured();
    // A failure at frame 1 ends the session just as in the failure tests.
    EXPECT_EQ(session_test::dispatchUntilRefused(harness, 0, 1000), "error while exporting");
    EXPECT_EQ(session_test::failureOf([&] { harness.exporter->close(); }), "error writing");

    const std::vector<LogLine> lines = logLines();
    // The count is at least one rather than exactly one, since the check allows for more than one
    // worker logging the error.
    EXPECT_GE(count(lines, "worker*", "ERROR", "error during export job: encode failed at frame 1"), 1);
}

TEST_F(OversizedPool, SettingsAreLoweredToTheCeilingWithAWarning)
{
    // Both settings are lowered to the ceiling. Each warning names the configuration file and the
    // value it replaced.
    const int ceiling = workerCeiling();
    ExportHarness harness;
    harness.startConfigured();
    EXPECT_EQ(harness.exporter->workerCount(), size_t(ceiling));
    EXPECT_EQ(harness.exporter->maxWorkers(), ceiling);
    harness.dispatchFrame(0);
    harness.exporter->close();

    const std::vector<LogLine> lines = logLines();
    const std::string file = (home_ / "Keelstone" / "config.json").string() + ": ";
    const std::string to = " to " + std::to_string(ceiling);
    EXPECT_EQ(count(lines, "main", "WARNING", file + "exporter setting \"initialWorkers\" lowered from 100000" + to), 1);
    EXPECT_EQ(count(lines, "main", "WARNING", file + "exporter setting \"maxWorkers\" lowered from 10000" + to), 1);
    // The pool that actually starts is the lowered one.
    EXPECT_EQ(count(lines, "main", "INFO", "  initial: " + std::to_string(ceiling)), 1);
}

// 32 workers to start with and at most 1: the session starts one, and the settings are said to
// have been changed once, on standard error and in the log, however many sessions there are.
TEST_F(MoreToStartWithThanTheMaximum, StartsNoMoreThanTheMaximumAndSaysSoOnce)
{
    ::testing::internal::CaptureStderr();
    // Two sessions in one process read the same settings. The warning still appears once on
    // standard error and once in the log.
    for (int session = 0; session < 2; ++session) {
        ExportHarness harness;
        harness.startConfigured();
        EXPECT_EQ(harness.exporter->workerCount(), 1u);
        EXPECT_EQ(harness.exporter->maxWorkers(), 1);
        harness.dispatchFrame(0);
        harness.exporter->close();
    }
    const std::vector<LogLine> lines = logLines();
    const std::string said = (home_ / "Keelstone" / "config.json").string() +
                             ": exporter setting \"initialWorkers\" 32 is above \"maxWorkers\" 1: lowered to 1";
    // Standard error carries the same text as the log warning, with a prefix and a newline.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Tessaro: " + said + "\n");
    EXPECT_EQ(count(lines, "main", "WARNING", said), 1);
    // The pool sizes are logged for each session, so the line appears twice.
    EXPECT_EQ(count(lines, "main", "INFO", "  initial: 1"), 2);
}

} // namespace
