/*
 * Builds the single prefixed list of settings notes that the logger prints, taking them from the
 * file reader, then the logging reader, then the exporter reader.
 */
#include "configuration_notes.h"

#include "configuration.h"
#include "exporter_configuration.h"
#include "log_configuration.h"

namespace kst {

const std::vector<std::string>& configurationNotes()
{
    static const std::vector<std::string> notes = [] {
        std::vector<std::string> found = configurationFileNotes();
        logConfigurationFrom(config(), &found);
        // usableWorkers runs here only for its notes; the adjusted pool it returns is dropped.
        usableWorkers(exporterConfigurationFrom(config(), &found), &found);
        for (std::string& note : found)
            note = configurationFileName() + ": " + note;
        return found;
    }();
    return notes;
}

} // namespace kst
