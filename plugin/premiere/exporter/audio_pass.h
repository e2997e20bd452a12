#pragma once

#include "plugin/premiere/exporter/audio_renderer.h"
#include "plugin/premiere/exporter/export_inputs.h"
#include "plugin/premiere/exporter/export_settings.h"

#include "movie/movie_writer.h"

#include <memory>
#include <optional>
#include <vector>

// What one attempt renders its sound track with: the host's renderer, a float block of 1024
// sample frames per channel and the block they are interleaved into, all asked of the host before
// the output file is opened, so that a host that cannot render the sound or lend the memory leaves
// an existing movie whole. Given back on every way out: the blocks first, then the renderer.
class SoundTrackTools {
public:
    // Throws what AudioRenderer and HostBlock throw: "could not create audio renderer", "invalid
    // audio block size from host", "could not allocate audio buffers".
    SoundTrackTools(const ExportSettings& settings, const exDoExportRec& record, const ExportInputs& inputs);

    const AudioRenderer& renderer() const { return renderer_; }
    float** channelBuffers() { return channelBuffers_.data(); }
    int16_t* interleaved() const { return interleaved_->as<int16_t>(); }

private:
    AudioRenderer renderer_;  // first, so released last
    std::vector<HostBlock> channelBlocks_;
    std::vector<float*> channelBuffers_;
    std::optional<HostBlock> interleaved_;
};

// Renders the whole sound track of the export through the host's renderer, on the calling thread,
// and writes it straight into the movie in blocks of at most 1024 sample frames, filling the first
// 6 % of the host's progress bar. A block the host fails to render ends the track early: the movie
// keeps what was written, savedCode keeps the host's answer, and the export goes on (a warning is
// logged). The tools are given back on every way out.
void renderAndWriteAllAudio(const exDoExportRec& record, const ExportSettings& settings, const ExportInputs& inputs,
                            std::unique_ptr<SoundTrackTools> tools, MovieWriter& writer, int& savedCode);
