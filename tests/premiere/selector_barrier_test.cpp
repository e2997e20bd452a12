// The barrier every selector runs inside (and the rule of what passes it, which both plug-ins
// share), and the reporters instances post host events through.

#include "plugin/premiere/exporter/export_settings.h"
#include "plugin/premiere/selector_barrier.h"

#include "tests/premiere/plugin_environment.h"
#include "tests/support/forced_unwind.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/logging.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using premiere_test::PluginEnvironment;

// guardSelector(6, work) returns whatever work returns, and 6 when work throws. A std::exception
// logs its what() after the barrier's prefix, anything else logs a fixed "unknown exception", and
// kImporterBarrierTexts swaps in the importer's wording; a null `texts` picks the overload with
// the exporter's texts.
TEST(SelectorBarrier, AnswersWhatWorkAnswersAndSixForWhatItThrows)
{
    const PluginEnvironment environment;
    const struct {
        std::function<int32_t()> work;
        const BarrierTexts* texts;  // null: the exporter's, by default
        int32_t answer;
        const char* logged;  // null: nothing
    } cases[] = {
        {[] { return 16; }, nullptr, 16, nullptr},
        {[]() -> int32_t { throw std::runtime_error("x"); }, nullptr, 6, "exception thrown: x"},
        {[]() -> int32_t { throw std::out_of_range("map::at"); }, nullptr, 6, "exception thrown: map::at"},
        {[]() -> int32_t { throw 42; }, nullptr, 6, "exception thrown: unknown exception"},
        {[]() -> int32_t { throw "text"; }, nullptr, 6, "exception thrown: unknown exception"},
        {[]() -> int32_t { throw std::runtime_error("x"); }, &kImporterBarrierTexts, 6, "import error: x"},
        {[]() -> int32_t { throw 42; }, &kImporterBarrierTexts, 6, "unknown import error"},
    };
    // Expected ERROR lines in case order; the returning case adds none, so the comparison also
    // checks that success logs no error.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(c.texts ? guardSelector(6, *c.texts, c.work) : guardSelector(6, c.work), c.answer);
        if (c.logged)
            expected.push_back(c.logged);
    }
    KST_INFO("all cases run");
    std::vector<std::string> logged;
    for (const auto& line : environment.logLinesThrough("all cases run"))
        if (line.severity == "ERROR")
            logged.push_back(line.text);
    EXPECT_EQ(logged, expected);
}

// A host may end its own thread inside a selector: the thread's forced unwind passes through the
// barrier (stopping it would end the process), destroying what the work made on the way.
TEST(SelectorBarrier, LetsAThreadsForcedUnwindPass)
{
    // endThreadInside runs the given callable on a thread that it ends from within work. destroyed
    // being true shows that what work built was destroyed on the way out; returned being false
    // shows that guardSelector did not turn the unwind into an ordinary return.
    const test_support::ForcedUnwindOutcome outcome = test_support::endThreadInside([](const auto& work) {
        guardSelector(6, [&work]() -> int32_t {
            work();
            return 0;
        });
    });
    EXPECT_TRUE(outcome.destroyed);
    EXPECT_FALSE(outcome.returned);
}

// An inner handler's report logs, and a log can fail (out of memory): that costs the line, never
// the handler's own answer, and nothing reaches the host.
TEST(HostCallBarrier, AReportThatThrowsStillAnswersTheFailure)
{
    std::vector<std::string> reported;
    // Records the message it is handed and then throws, so each call below goes down the path
    // where the report itself fails.
    const auto failingReport = [&reported](const char* what) {
        reported.push_back(what ? what : "(none)");
        throw std::runtime_error("the log cannot take the line");
    };
    EXPECT_EQ(guardHostCall(7, []() -> int { throw std::runtime_error("x"); }, failingReport), 7);
    EXPECT_EQ(guardHostCall(7, []() -> int { throw 42; }, failingReport), 7);
    // The thrown int reaches the report as a null pointer, recorded as "(none)"; both calls still
    // answer 7.
    EXPECT_EQ(reported, (std::vector<std::string>{"x", "(none)"}));
}

// What recordEvent received, with the texts copied into owned strings.
struct PostedEvent {
    prPluginID plugin;
    int32_t type;
    std::u16string title;
    std::u16string text;
};

// Guarded by a mutex because the error below is reported from a worker thread.
std::mutex g_eventsMutex;
std::vector<PostedEvent> g_events;

std::u16string copyOf(const prUTF16Char* text)
{
    std::u16string copy;
    // A null pointer yields an empty string; copying stops at the first zero unit.
    for (; text && *text; ++text)
        copy += char16_t(*text);
    return copy;
}

// Placed in the utility suite as its event reporter; it answers success and keeps each event for
// the checks.
prSuiteError recordEvent(prPluginID plugin, int32_t type, const prUTF16Char* title, const prUTF16Char* text)
{
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    g_events.push_back({plugin, type, copyOf(title), copyOf(text)});
    return prSuiteError_None;
}

TEST(Reporters, PostErrorEventsFromAnyThread)
{
    // CodecRegistry::codec() is called before the reporters are bound; the titles checked below
    // carry "Tessaro (Metal)".
    CodecRegistry::codec();
    const PrSDKExporterUtilitySuite utility{nullptr, &recordEvent};
    ExportSettings settings;
    settings.utilitySuite = &utility;
    // Binds the settings' reporters to plug-in id 7, which every event below carries.
    bindReporters(settings, 7);
    std::thread worker([&] { settings.reportError("Could not write to file"); });
    worker.join();
    settings.reportMessage("codec implementation: Tessaro (Metal)");

    // Both the error and the message post type 3; only the error's title gains " - ERROR".
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].plugin, 7u);
    EXPECT_EQ(g_events[0].type, 3);
    EXPECT_EQ(g_events[0].title, u"Tessaro (Metal) - ERROR");
    EXPECT_EQ(g_events[0].text, u"Could not write to file");
    EXPECT_EQ(g_events[1].type, 3);
    EXPECT_EQ(g_events[1].title, u"Tessaro (Metal)");
    EXPECT_EQ(g_events[1].text, u"codec implementation: Tessaro (Metal)");
}

// With no suite at all, and with a suite whose reporter is null, an error goes to the log as a
// WARNING naming the title and the text, once per settings object, hence exactly two lines.
TEST(Reporters, WithoutEventReportingWriteToTheLog)
{
    const PluginEnvironment environment;
    CodecRegistry::codec();
    const PrSDKExporterUtilitySuite noReporting{nullptr, nullptr};
    for (const PrSDKExporterUtilitySuite* utility : {static_cast<const PrSDKExporterUtilitySuite*>(nullptr), &noReporting}) {
        ExportSettings settings;
        settings.utilitySuite = utility;
        bindReporters(settings, 7);
        std::thread worker([&] { settings.reportError("lost"); });
        worker.join();
    }
    KST_INFO("both reported");
    int warnings = 0;
    for (const auto& line : environment.logLinesThrough("both reported"))
        warnings += line.severity == "WARNING" && line.text == "no host event reporting - Tessaro (Metal) - ERROR: lost";
    EXPECT_EQ(warnings, 2);
}

} // namespace
