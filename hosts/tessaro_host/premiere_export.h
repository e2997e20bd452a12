#pragma once

#include "export_command.h"

// The export as Premiere Pro makes it: the simulated Premiere Pro loads the exporter plug-in,
// describes the sequence to it, takes the user's choices through the exporter's parameters and
// lets the plug-in write the movie, to the file `movie`, while it renders the sequence's pictures
// and sound. Messages name options.output.
ExportReport runPremiereExport(const ExportOptions& options, const std::string& movie);
