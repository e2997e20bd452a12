#pragma once

// The system log: a small stand-in that sends to syslog(3). Its debug level is off unless the
// environment sets TESSARO_OS_LOG_DEBUG=1 or a test enables it.
//
// A reader of the log, such as a host that shows its user what the plug-ins it loaded say, names
// an open file descriptor in TESSARO_OS_LOG_FD before the first entry is sent: every entry, of
// every type, is then also written there as one line (the formatted text, ended by a line feed),
// and the debug level counts as enabled so that debug-type senders send. syslog receives what it
// received before, no more.

#include <cstdint>
#include <functional>
#include <string>

struct os_log_s;
using os_log_t = os_log_s*;

enum os_log_type_t : uint8_t {
    OS_LOG_TYPE_DEFAULT = 0x00,
    OS_LOG_TYPE_INFO = 0x01,
    OS_LOG_TYPE_DEBUG = 0x02,
    OS_LOG_TYPE_ERROR = 0x10,
    OS_LOG_TYPE_FAULT = 0x11,
};

os_log_t os_log_default();
#define OS_LOG_DEFAULT os_log_default()

bool os_log_type_enabled(os_log_t log, os_log_type_t type);
void os_log_with_type(os_log_t log, os_log_type_t type, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

namespace platform::os_log {

// Test hooks: switch the debug level, and see every formatted entry instead of syslog.
void setDebugEnabled(bool enabled);
void setCapture(std::function<void(os_log_type_t, const std::string&)> capture);

} // namespace platform::os_log
