#pragma once

#include <string>
#include <vector>

namespace kst {

// Everything the settings file makes the system ignore or change, each naming the file: the file
// itself (a folder, unreadable, not JSON, no object), then the logging and the exporter settings
// of the wrong type or out of range. Worked out once per process, from the loaded document; the
// logger says them when it starts (Logger::theLogger).
const std::vector<std::string>& configurationNotes();

} // namespace kst
