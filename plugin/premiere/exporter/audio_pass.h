#pragma once

#include "plugin/premiere/exporter/audio_renderer.h"
#include "plugin/premiere/exporter/export_inputs.h"
#include "plugin/premiere/exporter/export_settings.h"

#include "movie/movie_writer.h"

#include <memory>

// Renders the whole sound track of the export through the host's renderer, on the calling thread,
// and writes it straight into the movie in blocks of at most 1024 sample frames, filling the first
// 6 % of the host's progress bar. A block the host fails to render ends the track early: the movie
// keeps what was written, savedCode keeps the host's answer, and the export goes on (a warning is
// logged). The renderer is released, and every buffer given back, on every way out.
void renderAndWriteAllAudio(const exDoExportRec& record, const ExportSettings& settings, const ExportInputs& inputs,
                            std::unique_ptr<AudioRenderer> renderer, MovieWriter& writer, int& savedCode);
