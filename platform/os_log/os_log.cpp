#include "platform/os_log/os_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <syslog.h>
#include <vector>

struct os_log_s {};

namespace {

std::atomic<bool>& debugEnabled()
{
    static std::atomic<bool> enabled{[] {
        const char* value = std::getenv("TESSARO_OS_LOG_DEBUG");
        return value && std::strcmp(value, "1") == 0;
    }()};
    return enabled;
}

struct Capture {
    std::mutex mutex;
    std::function<void(os_log_type_t, const std::string&)> sink;
};

Capture& capture()
{
    static Capture instance;
    return instance;
}

int syslogPriority(os_log_type_t type)
{
    switch (type) {
    case OS_LOG_TYPE_DEBUG: return LOG_DEBUG;
    case OS_LOG_TYPE_INFO: return LOG_INFO;
    case OS_LOG_TYPE_ERROR: return LOG_ERR;
    case OS_LOG_TYPE_FAULT: return LOG_CRIT;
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
    return type != OS_LOG_TYPE_DEBUG || debugEnabled().load();
}

void os_log_with_type(os_log_t, os_log_type_t type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);

    {
        std::lock_guard<std::mutex> lock(capture().mutex);
        if (capture().sink) {
            capture().sink(type, text);
            return;
        }
    }
    syslog(syslogPriority(type), "%s", text.c_str());
}

namespace platform::os_log {

void setDebugEnabled(bool enabled)
{
    debugEnabled().store(enabled);
}

void setCapture(std::function<void(os_log_type_t, const std::string&)> capture)
{
    std::lock_guard<std::mutex> lock(::capture().mutex);
    ::capture().sink = std::move(capture);
}

} // namespace platform::os_log
