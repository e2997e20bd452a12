/*
 * Implements the os_log calls over syslog(3). Each entry is formatted once. If a test's capture
 * sink is set, the entry goes there and nowhere else. Otherwise it goes to the reader's
 * descriptor, when one is named, for every type, and to syslog, with debug entries only while the
 * debug flag is on. The debug flag, reader descriptor and capture record are process-wide statics;
 * the flag and the descriptor are read from the environment on first use.
 */
#include "platform/os_log/os_log.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <syslog.h>
#include <vector>

struct os_log_s {};

namespace {

// Never destroyed: loggers of plug-ins send their last entries while the process exits, after
// statics built later than theirs are gone.
std::atomic<bool>& debugEnabled()
{
    static std::atomic<bool>& enabled = *new std::atomic<bool>([] {
        const char* value = std::getenv("TESSARO_OS_LOG_DEBUG");
        return value && std::strcmp(value, "1") == 0;
    }());
    return enabled;
}

// The reader's descriptor from TESSARO_OS_LOG_FD, or -1.
int readerDescriptor()
{
    // Parsed once, on the first call, so later changes to the environment are ignored: "3" gives
    // 3, while "", "3x" or "-1" give -1.
    static const int descriptor = [] {
        const char* value = std::getenv("TESSARO_OS_LOG_FD");
        if (!value || !*value)
            return -1;
        char* end = nullptr;
        const long number = std::strtol(value, &end, 10);
        return *end == '\0' && number >= 0 && number <= INT_MAX ? int(number) : -1;
    }();
    return descriptor;
}

// One entry, one line, in as few writes as the descriptor takes. A reader that has gone away
// loses the entry; the sender never hears of it.
void writeToReader(int descriptor, const std::string& text)
{
    // Appends a line feed only when one is missing, so a text that already ends in one is not
    // doubled.
    const std::string line = text.ends_with('\n') ? text : text + '\n';
    for (size_t written = 0; written < line.size();) {
        const ssize_t count = ::write(descriptor, line.data() + written, line.size() - written);
        // A write cut short by a signal is retried; an error or a zero-byte write drops the rest
        // of the entry.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        written += size_t(count);
    }
}

struct Capture {
    std::mutex mutex;
    std::function<void(os_log_type_t, const std::string&)> sink;
};

Capture& capture()
{
    static Capture& instance = *new Capture;
    return instance;
}

int syslogPriority(os_log_type_t type)
{
    switch (type) {
    case OS_LOG_TYPE_DEBUG: return LOG_DEBUG;
    case OS_LOG_TYPE_INFO: return LOG_INFO;
    case OS_LOG_TYPE_ERROR: return LOG_ERR;
    case OS_LOG_TYPE_FAULT: return LOG_CRIT;
    // OS_LOG_TYPE_DEFAULT and any unlisted value map to LOG_NOTICE.
    default: return LOG_NOTICE;
    }
}

} // namespace

os_log_t os_log_default()
{
    static os_log_s defaultLog;
    return &defaultLog;
}

bool os_log_type_enabled(os_log_t, os_log_type_t type)
{
    // A reader makes debug count as enabled even with the flag off, so debug senders format
    // entries that the reader then receives.
    return type != OS_LOG_TYPE_DEBUG || debugEnabled().load() || readerDescriptor() >= 0;
}

void os_log_with_type(os_log_t, os_log_type_t type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The length is measured on a copy because vsnprintf consumes its va_list, and args is kept
    // for the second pass; a negative result, a formatting error, leaves the text empty.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);

    {
        std::lock_guard<std::mutex> lock(capture().mutex);
        // The sink runs while the capture mutex is held, and it replaces every other output: a
        // captured entry reaches neither the reader nor syslog.
        if (capture().sink) {
            capture().sink(type, text);
            return;
        }
    }
    if (readerDescriptor() >= 0)
        writeToReader(readerDescriptor(), text);
    if (type != OS_LOG_TYPE_DEBUG || debugEnabled().load())
        syslog(syslogPriority(type), "%s", text.c_str());
}

namespace platform::os_log {

void setDebugEnabled(bool enabled)
{
    debugEnabled().store(enabled);
}

void setCapture(std::function<void(os_log_type_t, const std::string&)> capture)
{
    // An empty function turns capture off again, because os_log_with_type tests the sink for
    // emptiness.
    std::lock_guard<std::mutex> lock(::capture().mutex);
    ::capture().sink = std::move(capture);
}

} // namespace platform::os_log
