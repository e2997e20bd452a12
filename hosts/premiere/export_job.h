#pragma once

#include "hosts/premiere/plugin_library.h"
#include "hosts/premiere/premiere_host.h"

#include "platform/premiere_sdk/pr_export_params.h"

#include <cstdint>
#include <string>
#include <vector>

namespace premiere_host {

// A value the user picks for one of the exporter's parameters in the export dialog.
struct ParamChoice {
    std::string id;
    exParamValue value;

    // Of a boolean or integer parameter, and of a floating-point one.
    static ParamChoice integer(const std::string& id, int32_t value);
    static ParamChoice number(const std::string& id, double value);
};

// One export as a user sets it up: the exporter's defaults come from the host's source(), the
// choices change them, and the range [startTime, endTime) of the sequence goes to the file.
struct ExportRequest {
    std::string output;
    prTime startTime = 0;
    prTime endTime = 0;
    bool exportVideo = true;
    bool exportAudio = true;
    int32_t reserveMetaDataBytes = 0;
    std::vector<ParamChoice> choices;
};

struct ExportOutcome {
    int32_t answer = 0;  // of exSelExport
    std::string videoSummary;
    std::string audioSummary;
    int fileOpens = 0;  // 2 when the exporter wrote the movie a second time
    // After a failed export: what became of the movie it began (ExportFiles::removeWritten).
    host_support::DiscardedOutput discarded;
};

// Drives the plug-in's exporter through one export the way Premiere Pro does: start-up, an
// instance, its default parameters, the user's choices (each validated by the exporter), the
// summaries, the export itself, the end of the instance and shut-down. The instance ends and the
// plug-in shuts down whatever the export answers; a failed export's output file is removed, or
// emptied when it cannot be (ExportFiles::removeWritten). Throws std::runtime_error when the plug-in has no
// exporter or refuses an instance or its parameters, std::invalid_argument for a choice of a
// parameter the exporter does not have or of a value its list does not offer.
ExportOutcome runExportJob(PremiereHost& host, const PluginLibrary& plugin, const ExportRequest& request);

} // namespace premiere_host
