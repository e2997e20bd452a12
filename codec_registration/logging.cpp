/*
 * Runs the process-wide logger. Callers push messages into a queue guarded by a mutex; a
 * background thread started in the constructor drains it every few milliseconds into an optional
 * log file and the system log. The first call to theLogger reads the logging settings, builds the
 * logger, installs a terminate handler and reports the settings notes once. Thread names travel
 * through the same queue under a special severity, so only the output thread touches the name map.
 */
#include "logging.h"

#include "configuration.h"
#include "configuration_notes.h"

#include "platform/os_log/os_log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace kst {

namespace {

// Never destroyed, like the call sites they list.
std::vector<const CodeLocation*>& g_codeLocations = *new std::vector<const CodeLocation*>;
std::mutex& g_codeLocationsMutex = *new std::mutex;

constexpr const char* kSeverityPrefixes[] = {"", "DEBUG: ", "INFO: ", "WARNING: ", "ERROR: ", "FATAL: "};

const char* prefixFor(LogMessageSeverity severity)
{
    // The range check keeps kSeverityThreadName (99), and any other value outside the table, from
    // indexing past it; such values get no prefix.
    return severity >= 0 && severity <= kSeverityFatal ? kSeverityPrefixes[severity] : "";
}

constexpr auto kOutputPollInterval = std::chrono::milliseconds(2);

} // namespace

size_t register_CodeLocation(const CodeLocation* location)
{
    std::lock_guard<std::mutex> lock(g_codeLocationsMutex);
    g_codeLocations.push_back(location);
    return g_codeLocations.size() - 1;
}

CodeLocation::CodeLocation(const std::string& file, size_t line) : file(file), line(line), index(0)
{
    index = register_CodeLocation(this);
}

namespace {

// What the settings file made the system ignore, said once per process: on standard error, where
// the user sees it whatever the settings, and in the log. The message goes to the logger directly:
// logging through theLogger() here would enter its first call again.
bool sayConfigurationNotes(Logger& logger)
{
    // Allocated and never freed, like the other registered locations, so the pointer in the list
    // stays valid.
    static const CodeLocation& location = *new CodeLocation(__FILE__, __LINE__);
    for (const std::string& note : configurationNotes()) {
        std::fprintf(stderr, "Tessaro: %s\n", note.c_str());
        logger.pushMessage(Logger::LogMessage{&location, kSeverityWarning, note + "\n", std::this_thread::get_id()});
    }
    return true;
}

} // namespace

Logger& Logger::theLogger()
{
    // Function-local statics: the settings are read and the logger is built on the first call
    // only, and concurrent first callers wait for that initialisation.
    static const LogConfiguration configuration = logConfigurationFrom(config());
    static Logger logger(configuration.threshold, configuration.path, configuration.style);
    // This runs on every call, but its own static installs the handler only once.
    StdTerminateCrashHandlerInstaller::theStdCrashHandlerInstaller();
    [[maybe_unused]] static const bool said = sayConfigurationNotes(logger);
    return logger;
}

Logger::Logger(LogMessageSeverity threshold, std::string path, LoggerLocationStyle style) : threshold_(threshold)
{
    // Started last: the loop needs the mutex and the queue.
    outputThread_ = std::thread(&Logger::messageOutputLoop, this, std::move(path), style);
    nameThread("main");
}

Logger::~Logger()
{
    close();
}

void Logger::pushMessage(LogMessage&& message)
{
    // kSeverityThreadName, at 99, passes any threshold, so thread names are recorded even under a
    // high threshold.
    if (message.severity < threshold_ || closed_.load())
        return;
    const bool fatal = message.severity == kSeverityFatal;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push(std::move(message));
    }
    // A fatal message closes the logger after it is queued, so the output thread's final drain
    // writes it before close returns.
    if (fatal)
        close();
}

void Logger::nameThread(const std::string& name)
{
    pushMessage(LogMessage{nullptr, kSeverityThreadName, name, std::this_thread::get_id()});
}

void Logger::close()
{
    // exchange lets only the first caller, whether a fatal message or the destructor, run the
    // shutdown.
    if (closing_.exchange(true))
        return;
    stop_.store(true);
    // A terminate on the output thread itself must not join it.
    if (outputThread_.joinable() && outputThread_.get_id() != std::this_thread::get_id())
        outputThread_.join();
    closed_.store(true);
}

void Logger::messageOutputLoop(std::string path, LoggerLocationStyle style)
{
    std::ofstream file;
    if (!path.empty()) {
        const std::string name = path + "/" + kLogFileName;
        file.open(name, std::ios::out | std::ios::trunc);
        // Said where the user sees it, once: the log itself is what failed.
        if (!file.is_open())
            std::fprintf(stderr, "Tessaro: cannot write the log file %s (%s): log lines go to the system log only\n",
                         name.c_str(), std::strerror(errno));
    }

    while (!stop_.load()) {
        for (;;) {
            // With try_to_lock the output thread never waits on a busy mutex; it ends the batch
            // and retries after the sleep. The lock is held while each message is written.
            std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
            if (!lock.owns_lock() || queue_.empty())
                break;
            const LogMessage message = queue_.front();
            queue_.pop();
            handleMessage(message, file, style);
        }
        std::this_thread::sleep_for(kOutputPollInterval);
    }

    // Once stop is set, whatever is still queued is written under a single lock, so a fatal
    // message that caused the close is still written out.
    std::lock_guard<std::mutex> lock(mutex_);
    while (!queue_.empty()) {
        handleMessage(queue_.front(), file, style);
        queue_.pop();
    }
    file.close();
}

void Logger::handleMessage(const LogMessage& message, std::ofstream& file, LoggerLocationStyle style)
{
    if (message.severity == kSeverityThreadName) {
        // emplace keeps the first entry for a thread, so a thread that logged before it was named
        // keeps its id, and a later name is ignored.
        threadNames_.emplace(message.thread, "[" + message.text + "]");
        return;
    }
    auto name = threadNames_.find(message.thread);
    if (name == threadNames_.end()) {
        std::ostringstream id;
        id << "[" << message.thread << "]";
        name = threadNames_.emplace(message.thread, id.str()).first;
    }

    std::ostringstream line;
    if (style != kStyleOff && message.location)
        line << message.location->file << "(" << message.location->line << ") " << name->second << " ";
    line << prefixFor(message.severity) << message.text;
    const std::string text = line.str();

    if (file.is_open()) {
        file << text;
        file.flush();
    }
    // Each line also goes to the system log at debug type when that type is enabled, whether or
    // not a file is open.
    if (os_log_type_enabled(OS_LOG_DEFAULT, OS_LOG_TYPE_DEBUG))
        os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_DEBUG, "%s - %s", "Tessaro", text.c_str());
}

void logMessage(const CodeLocation& location, LogMessageSeverity severity, const std::string& text)
{
    Logger::theLogger().pushMessage(Logger::LogMessage{&location, severity, text, std::this_thread::get_id()});
}

void nameThread(const std::string& name)
{
    Logger::theLogger().nameThread(name);
}

std::terminate_handler StdTerminateCrashHandlerInstaller::s_previousHandler_ = nullptr;

StdTerminateCrashHandlerInstaller& StdTerminateCrashHandlerInstaller::theStdCrashHandlerInstaller()
{
    static StdTerminateCrashHandlerInstaller installer;
    return installer;
}

StdTerminateCrashHandlerInstaller::StdTerminateCrashHandlerInstaller()
{
    s_previousHandler_ = std::get_terminate();
    // Logs a fatal message, then hands over to the handler that was installed before, and aborts
    // if that handler returns or if there was none.
    std::set_terminate([] {
        KST_FATAL("std::terminate called");
        if (s_previousHandler_)
            s_previousHandler_();
        std::abort();
    });
}

} // namespace kst
