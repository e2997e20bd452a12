#include "plugin_log_relay.h"

#include "plugin_folder.h"
#include "shown_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace {

// The plug-ins' logger sends each of its lines to the system log as "Tessaro - LINE", and a line
// is "SOURCE(LINE) [THREAD] SEVERITY: TEXT", or "SEVERITY: TEXT" without locations.
constexpr std::string_view kSender = "Tessaro - ";

struct Relayed {
    std::string_view prefix;
    const char* shown;
};

constexpr Relayed kRelayed[] = {
    {"WARNING: ", "plug-in warning"},
    {"ERROR: ", "plug-in error"},
    {"FATAL: ", "plug-in fatal error"},
};

constexpr std::string_view kWarning = "WARNING: ";

// Beginnings of the plug-ins' lines that their text follows with nothing between: the user reads
// them apart.
constexpr std::string_view kRunTogether[] = {"exception thrown during export"};

std::string apart(std::string_view text)
{
    for (const std::string_view beginning : kRunTogether)
        if (text.starts_with(beginning) && text.size() > beginning.size() && text[beginning.size()] != ':')
            return std::string(beginning) + ": " + std::string(text.substr(beginning.size()));
    return std::string(text);
}

// "SEVERITY: TEXT" of a relayed severity, as the user is shown it; nothing for a warning about the
// settings file, which the plug-in has said itself.
std::optional<std::string> relayedMessage(std::string_view message, const std::string& settingsFile)
{
    if (!settingsFile.empty() && message.starts_with(kWarning) &&
        message.substr(kWarning.size()).starts_with(settingsFile + ": "))
        return std::nullopt;
    for (const Relayed& relayed : kRelayed)
        if (message.starts_with(relayed.prefix))
            return "tessaro-host: " + std::string(relayed.shown) + ": " + apart(message.substr(relayed.prefix.size()));
    return std::nullopt;
}

class Relay {
public:
    Relay() : settingsFile_(pluginSettingsFile())
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot read the plug-ins' log");
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
        setenv("TESSARO_OS_LOG_FD", std::to_string(writeEnd_).c_str(), 1);
        reader_ = std::thread([this] { relay(); });
    }

    // Once no plug-in can write any more: the reader sees the end and has relayed every line.
    void finish()
    {
        close(writeEnd_);
        reader_.join();
        close(readEnd_);
    }

private:
    void relay()
    {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t count = read(readEnd_, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            pending.append(buffer, size_t(count));
            for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                show(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        show(pending);
    }

    // A plug-in that opens a file twice says twice why it leaves its sound out; the user hears it
    // once.
    void show(const std::string& line)
    {
        const std::optional<std::string> relayed = relayedLine(line, settingsFile_);
        if (!relayed)
            return;
        const std::string text = withShownNames(*relayed);
        if (shown_.insert(text).second)
            std::fprintf(stderr, "%s\n", text.c_str());
    }

    const std::string settingsFile_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::thread reader_;
    std::set<std::string> shown_;
};

Relay* g_relay = nullptr;

} // namespace

void startPluginLogRelay()
{
    if (g_relay)
        return;
    g_relay = new Relay;
    // Registered now, before any plug-in has built its logger: exit handlers run in the reverse
    // order of their registration, so this one runs after every logger has written its last line.
    std::atexit([] {
        g_relay->finish();
        delete g_relay;
        g_relay = nullptr;
    });
}

std::optional<std::string> relayedLine(const std::string& systemLogLine, const std::string& settingsFile)
{
    if (!systemLogLine.starts_with(kSender))
        return std::nullopt;
    const std::string_view line = std::string_view(systemLogLine).substr(kSender.size());
    for (const Relayed& relayed : kRelayed)
        if (line.starts_with(relayed.prefix))
            return relayedMessage(line, settingsFile);
    const size_t thread = line.find("] ");
    return thread == std::string_view::npos ? std::nullopt : relayedMessage(line.substr(thread + 2), settingsFile);
}
