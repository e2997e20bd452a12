/*
 * Builds the two pieces of one export attempt: the encoder, checked against the export's frame
 * format, rate and sound, and the session that owns it. The session is made by creating the movie
 * writer, declaring the sound stream, writing the header, rendering and writing the whole sound
 * track, and only then handing the encoder and writer to an Exporter for the frames. The encoder
 * and the writer are told the same sound description, from movieSound.
 */
#include "plugin/premiere/exporter/export_session.h"

#include "plugin/premiere/exporter/audio_pass.h"

#include "plugin/shared/checked_encoder.h"

#include "codec_registration/codec_registry.h"
#include "movie/movie_writer.h"

#include <optional>

namespace {

// The sound the movie holds: 16-bit signed samples at the export's rate and channels.
std::optional<AudioDef> movieSound(const ExportInputs& inputs)
{
    if (!inputs.hasAudio)
        return std::nullopt;
    // bytesPerSample 2 gives the 16-bit signed samples that queryOutputSettings also reports.
    return AudioDef{inputs.channels, inputs.sampleRate, 2, kAudioSigned};
}

} // namespace

EncoderPtr makeAttemptEncoder(const ExportInputs& inputs)
{
    const VideoEncoderSettings& encoding = inputs.encoder;
    // The encoder gets the same sound description as the writer's stream, so both agree on what
    // the movie holds.
    return makeCheckedEncoder(EncoderParametersBase(inputs.frameDef, encoding.alpha, encoding.subType, inputs.chunked,
                                                    inputs.chunks, encoding.quality),
                              inputs.snappedRate, movieSound(inputs));
}

std::unique_ptr<Exporter> createExporter(EncoderPtr encoder, const ExportInputs& inputs, const MovieFile& movieFile,
                                         const MovieErrorCallback& onError, const exDoExportRec& record,
                                         const ExportSettings& settings, std::unique_ptr<SoundTrackTools> sound,
                                         int& savedCode, bool reserveHeader)
{
    const CodecDetails& details = CodecRegistry::details();
    // The writer reads encoder->encodedBitDepth() here, before the encoder is moved into the
    // Exporter at the end.
    auto writer = std::make_unique<MovieWriter>(inputs.encoder.subType, details.shortName, inputs.width,
                                                inputs.height, encoder->encodedBitDepth(), inputs.snappedRate,
                                                inputs.frames, inputs.metadataReserve, movieFile, onError,
                                                reserveHeader);
    // The audio stream is declared before writeHeader, since the header has to describe it.
    if (const std::optional<AudioDef> stored = movieSound(inputs))
        writer->addAudioStream(stored->channels, stored->sampleRate, stored->bytesPerSample, stored->encoding);
    writer->writeHeader();
    if (inputs.hasAudio)
        renderAndWriteAllAudio(record, settings, inputs, std::move(sound), *writer, savedCode);
    return std::make_unique<Exporter>(std::move(encoder), std::move(writer));
}
