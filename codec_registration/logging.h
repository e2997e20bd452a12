#pragma once

#include "log_configuration.h"

#include <atomic>
#include <cstddef>
#include <fstream>
#include <map>
#include <mutex>
#include <queue>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace kst {

// One per logging call site. Never destroyed: queued messages point at it until the logger's
// last drain at exit.
struct CodeLocation {
    CodeLocation(const std::string& file, size_t line);
    CodeLocation(const CodeLocation&) = delete;
    CodeLocation& operator=(const CodeLocation&) = delete;

    std::string file;
    size_t line;
    size_t index;
};

// Appends to the process-wide list of call sites; returns the new entry's position.
size_t register_CodeLocation(const CodeLocation* location);

// The process-wide logger: filters by threshold, queues, and writes each message from its own
// output thread to the log file "Tessaro-log.txt" and the system log.
class Logger {
public:
    struct LogMessage {
        const CodeLocation* location;  // null for thread naming
        LogMessageSeverity severity;
        std::string text;  // ends in a line feed; the thread's name for thread naming
        std::thread::id thread;
    };

    static constexpr const char* kLogFileName = "Tessaro-log.txt";

    // Built on first use from the "logging" settings; the calling thread is named "main".
    static Logger& theLogger();

    Logger(LogMessageSeverity threshold, std::string path, LoggerLocationStyle style);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void pushMessage(LogMessage&& message);
    void nameThread(const std::string& name);
    // Writes out everything queued and ends the output thread. Later messages are dropped.
    void close();

private:
    void messageOutputLoop(std::string path, LoggerLocationStyle style);
    void handleMessage(const LogMessage& message, std::ofstream& file, LoggerLocationStyle style);

    std::map<std::thread::id, std::string> threadNames_;  // output thread only
    LogMessageSeverity threshold_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closed_{false};
    std::atomic<bool> closing_{false};
    std::thread outputThread_;
    std::mutex mutex_;
    std::queue<LogMessage> queue_;
};

void logMessage(const CodeLocation& location, LogMessageSeverity severity, const std::string& text);
void nameThread(const std::string& name);

template <LogMessageSeverity severity, typename... Args>
void logValues(const CodeLocation& location, Args&&... values)
{
    std::ostringstream stream;
    (stream << ... << values);
    stream << '\n';
    logMessage(location, severity, stream.str());
}

template <typename... Args>
void KstDebugImplTmp(const CodeLocation& location, Args&&... values)
{
    logValues<kSeverityDebug>(location, std::forward<Args>(values)...);
}
template <typename... Args>
void KstInfoImplTmp(const CodeLocation& location, Args&&... values)
{
    logValues<kSeverityInfo>(location, std::forward<Args>(values)...);
}
template <typename... Args>
void KstWarningImplTmp(const CodeLocation& location, Args&&... values)
{
    logValues<kSeverityWarning>(location, std::forward<Args>(values)...);
}
template <typename... Args>
void KstErrorImplTmp(const CodeLocation& location, Args&&... values)
{
    logValues<kSeverityError>(location, std::forward<Args>(values)...);
}
template <typename... Args>
void KstFatalImplTmp(const CodeLocation& location, Args&&... values)
{
    logValues<kSeverityFatal>(location, std::forward<Args>(values)...);
}

// Logs "std::terminate called" (fatal, which drains the logger) before the previous handler runs.
class StdTerminateCrashHandlerInstaller {
public:
    static StdTerminateCrashHandlerInstaller& theStdCrashHandlerInstaller();
    static std::terminate_handler s_previousHandler_;

private:
    StdTerminateCrashHandlerInstaller();
};

} // namespace kst

// A call site: its location record is built once, on the first pass.
#define KST_LOG_AT_CALL_SITE(implTemplate, ...)                                                              \
    do {                                                                                                     \
        static const ::kst::CodeLocation& __KST_CODELOCATION = *new ::kst::CodeLocation(__FILE__, __LINE__); \
        ::kst::implTemplate(__KST_CODELOCATION, __VA_ARGS__);                                                \
    } while (false)

#define KST_DEBUG(...) KST_LOG_AT_CALL_SITE(KstDebugImplTmp, __VA_ARGS__)
#define KST_INFO(...) KST_LOG_AT_CALL_SITE(KstInfoImplTmp, __VA_ARGS__)
#define KST_WARNING(...) KST_LOG_AT_CALL_SITE(KstWarningImplTmp, __VA_ARGS__)
#define KST_ERROR(...) KST_LOG_AT_CALL_SITE(KstErrorImplTmp, __VA_ARGS__)
#define KST_FATAL(...) KST_LOG_AT_CALL_SITE(KstFatalImplTmp, __VA_ARGS__)
