// The system log stand-in's reader: a descriptor named in the environment before the first entry
// receives every entry, one a line, and the debug level counts as enabled for it. (Each test case
// runs in a process of its own, so this one's first entry comes after the environment is set.)

#include "platform/os_log/os_log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

TEST(OsLogReader, ReceivesEveryEntryOneALine)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    setenv("TESSARO_OS_LOG_FD", std::to_string(ends[1]).c_str(), 1);

    EXPECT_TRUE(os_log_type_enabled(OS_LOG_DEFAULT, OS_LOG_TYPE_DEBUG));
    os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_DEBUG, "%s - %s", "Tessaro", "x.cpp(1) [main] ERROR: why\n");
    os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_DEFAULT, "%d without a line feed", 2);
    close(ends[1]);

    std::string read;
    char buffer[256];
    for (ssize_t count; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        read.append(buffer, size_t(count));
    close(ends[0]);
    unsetenv("TESSARO_OS_LOG_FD");
    EXPECT_EQ(read, "Tessaro - x.cpp(1) [main] ERROR: why\n2 without a line feed\n");
}

} // namespace
