#pragma once

#include "export_command.h"

// The export as After Effects makes it: the simulated After Effects loads the output module,
// adds it to the render queue with the options a project saved (the quality, when one is named),
// and renders the sequence's pictures into worlds of the chosen depth and its sound in chunks of
// the chosen sample format, which the module writes into the movie, the file `movie`. Messages name
// options.output.
ExportReport runAfterEffectsExport(const ExportOptions& options, const std::string& movie);
