#pragma once

#include "plugin/premiere/exporter/audio_pass.h"
#include "plugin/premiere/exporter/export_inputs.h"
#include "plugin/premiere/exporter/export_settings.h"

#include "codec_registration/codec_registry.h"
#include "movie/movie_file.h"
#include "session/exporter.h"

#include <memory>

// The encoder of one attempt (plugin/shared/checked_encoder.h), made before the output file is
// opened. Throws what the codec or the movie refuses.
EncoderPtr makeAttemptEncoder(const ExportInputs& inputs);

// The export session of one attempt over the encoder: the movie writer with its sound stream and
// header (reserving header space when asked), the whole sound track rendered with `sound` (null
// without sound) and written before any frame, then the Exporter with its workers. What was made
// is destroyed again, the writer closing the file, when a step throws.
std::unique_ptr<Exporter> createExporter(EncoderPtr encoder, const ExportInputs& inputs, const MovieFile& movieFile,
                                         const MovieErrorCallback& onError, const exDoExportRec& record,
                                         const ExportSettings& settings, std::unique_ptr<SoundTrackTools> sound,
                                         int& savedCode, bool reserveHeader);
