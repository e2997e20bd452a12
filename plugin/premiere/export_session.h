#pragma once

#include "audio_renderer.h"
#include "export_inputs.h"
#include "export_settings.h"

#include "movie/movie_file.h"
#include "session/exporter.h"

#include <memory>

// The export session of one attempt: the encoder from the codec registry, the movie writer with
// its sound stream and header (reserving header space when asked), the whole sound track rendered
// through `audio` (null without sound) and written before any frame, then the Exporter with its
// workers. What was made is destroyed again, the writer closing the file, when a step throws.
std::unique_ptr<Exporter> createExporter(const ExportInputs& inputs, const MovieFile& movieFile,
                                         const MovieErrorCallback& onError, const exDoExportRec& record,
                                         const ExportSettings& settings, std::unique_ptr<AudioRenderer> audio,
                                         int& savedCode, bool reserveHeader);
