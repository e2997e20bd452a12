// The export session of one render: the movie file, the encoder, the movie writer and the session.
#pragma once

#include "plugin/after_effects/render_settings.h"

#include "codec_registration/codec_registry.h"
#include "movie/movie_file.h"
#include "session/exporter.h"

#include <memory>
#include <string>

// Builds the movie writer over the encoder (its header written, no space reserved, with an audio
// stream when the movie has sound) and the session over a movie file that is open. What the
// writer or the session throws passes on; a writer that was made has closed the file by then.
std::unique_ptr<Exporter> createExporter(EncoderPtr encoder, const MovieSettings& movie, const MovieFile& file,
                                         const MovieErrorCallback& onError);

// Makes the encoder, then opens `path` (creating or replacing the file) and makes the session
// writing it. When the session cannot be made once the file is open, the file is closed and, when
// it is a regular file, removed before the error passes on: a failed start leaves nothing on disk.
// I/O errors reach the caller only through the session's failures.
std::unique_ptr<Exporter> startMovie(const std::string& path, const MovieSettings& movie);
