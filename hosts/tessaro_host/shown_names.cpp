#include "shown_names.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

// The log relay reads the names on its own thread while the command registers them.
struct ShownNames {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> names;
};

// Never destroyed: the relay shows the plug-ins' last lines while the process exits, after the
// static objects made since it started are gone.
ShownNames& shownNames()
{
    static ShownNames* const names = new ShownNames;
    return *names;
}

} // namespace

void showFileAs(const std::string& file, const std::string& name)
{
    if (file.empty() || file == name)
        return;
    ShownNames& shown = shownNames();
    const std::lock_guard<std::mutex> lock(shown.mutex);
    shown.names.emplace_back(file, name);
}

std::string withShownNames(std::string text)
{
    ShownNames& shown = shownNames();
    const std::lock_guard<std::mutex> lock(shown.mutex);
    for (const auto& [file, name] : shown.names)
        for (size_t at = text.find(file); at != std::string::npos; at = text.find(file, at + name.size()))
            text.replace(at, file.size(), name);
    return text;
}
