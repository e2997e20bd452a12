#include "plugin/premiere/exporter/export_session.h"

#include "plugin/premiere/exporter/audio_pass.h"

#include "codec_registration/codec_registry.h"
#include "movie/movie_writer.h"

EncoderPtr makeCheckedEncoder(const ExportInputs& inputs)
{
    const VideoEncoderSettings& encoding = inputs.encoder;
    EncoderPtr encoder = CodecRegistry::codec()->encoderFactory(std::make_unique<EncoderParametersBase>(
        inputs.frameDef, encoding.alpha, encoding.subType, inputs.chunked, inputs.chunks, encoding.quality));
    checkVideoFormat(inputs.width, inputs.height, inputs.snappedRate);
    if (inputs.hasAudio)
        checkAudioFormat(inputs.channels, inputs.sampleRate, 2, kAudioSigned);
    return encoder;
}

std::unique_ptr<Exporter> createExporter(EncoderPtr encoder, const ExportInputs& inputs, const MovieFile& movieFile,
                                         const MovieErrorCallback& onError, const exDoExportRec& record,
                                         const ExportSettings& settings, std::unique_ptr<SoundTrackTools> sound,
                                         int& savedCode, bool reserveHeader)
{
    const CodecDetails& details = CodecRegistry::details();
    auto writer = std::make_unique<MovieWriter>(inputs.encoder.subType, details.shortName, inputs.width,
                                                inputs.height, encoder->encodedBitDepth(), inputs.snappedRate,
                                                inputs.frames, inputs.metadataReserve, movieFile, onError,
                                                reserveHeader);
    if (inputs.hasAudio)
        writer->addAudioStream(inputs.channels, inputs.sampleRate, 2, kAudioSigned);
    writer->writeHeader();
    if (inputs.hasAudio)
        renderAndWriteAllAudio(record, settings, inputs, std::move(sound), *writer, savedCode);
    return std::make_unique<Exporter>(std::move(encoder), std::move(writer));
}
