// The Foundation stand-in's NSLog: Foundation's "%@" formatting, and every message on standard
// error and in the system log at its default level.

#include "platform/foundation/ns_log.h"
#include "platform/os_log/os_log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// %@ takes the next argument in order, a missing one prints (null) and extra ones are ignored; %%
// gives a literal percent, and any other percent, a trailing one included, is copied unchanged.
TEST(NSLogTest, FormatsObjectsInTheirOrder)
{
    using platform::foundation::formatLogMessage;
    const struct {
        const char* format;
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {"\n\nPrimary Metal device: %@\n\n", {"GPU"}, "\n\nPrimary Metal device: GPU\n\n"},
        {"%@ then %@", {"first", "second"}, "first then second"},
        {"%@ and %@", {"only"}, "only and (null)"},
        {"no object", {"unused"}, "no object"},
        {"100%% of %@, %d stays, 5% too, and at the end %", {"it"}, "100% of it, %d stays, 5% too, and at the end %"},
        {"%%@ is not an object", {"x"}, "%@ is not an object"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatLogMessage(c.format, c.arguments), c.message);
    }
}

TEST(NSLogTest, WritesToStandardErrorAndTheSystemLogAlways)
{
    std::vector<std::pair<os_log_type_t, std::string>> systemLog;
    // Collects each system-log entry with its type; it is cleared with nullptr after the calls so
    // later tests log normally.
    platform::os_log::setCapture(
        [&](os_log_type_t type, const std::string& text) { systemLog.emplace_back(type, text); });
    testing::internal::CaptureStderr();
    // Non-string arguments such as 42 are formatted too.
    NSLog("Failed to load library: %@", 42);
    NSLog("%@ line feed kept\n", std::string("its own"));
    const std::string standardError = testing::internal::GetCapturedStderr();
    platform::os_log::setCapture(nullptr);

    // Standard error gets a line feed appended only when the message lacks one, so the second
    // message is not doubled.
    EXPECT_EQ(standardError, "Failed to load library: 42\nits own line feed kept\n");
    const std::vector<std::pair<os_log_type_t, std::string>> expected{
        {OS_LOG_TYPE_DEFAULT, "Failed to load library: 42"},
        {OS_LOG_TYPE_DEFAULT, "its own line feed kept\n"},
    };
    // The system log gets the text as formatted, without an added line feed, at the default level.
    EXPECT_EQ(systemLog, expected);
}

} // namespace
