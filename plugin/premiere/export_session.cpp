/*
 * Builds one export attempt in a fixed order. First an encoder is made from the registry's codec,
 * then a MovieWriter is sized from the inputs and given the encoder's coded bit depth. With sound,
 * an audio stream is added before writeHeader and the whole track is written right after it, ahead
 * of any video. Finally an Exporter takes ownership of the encoder and the writer.
 */
#include "export_session.h"

#include "audio_pass.h"

#include "codec_registration/codec_registry.h"

std::unique_ptr<Exporter> createExporter(const ExportInputs& inputs, const MovieFile& movieFile,
                                         const MovieErrorCallback& onError, const exDoExportRec& record,
                                         const ExportSettings& settings, std::unique_ptr<AudioRenderer> audio,
                                         int& savedCode, bool reserveHeader)
{
    const CodecDetails& details = CodecRegistry::details();
    const VideoEncoderSettings& encoding = inputs.encoder;
    EncoderPtr encoder = CodecRegistry::codec()->encoderFactory(std::make_unique<EncoderParametersBase>(
        inputs.frameDef, encoding.alpha, encoding.subType, inputs.chunked, inputs.chunks, encoding.quality));
    auto writer = std::make_unique<MovieWriter>(encoding.subType, details.shortName, inputs.width, inputs.height,
                                                encoder->encodedBitDepth(), inputs.snappedRate, inputs.frames,
                                                inputs.metadataReserve, movieFile, onError, reserveHeader);
    if (inputs.hasAudio)
        writer->addAudioStream(inputs.channels, inputs.sampleRate, 2, kAudioSigned);
    writer->writeHeader();
    if (inputs.hasAudio)
        renderAndWriteAllAudio(record, settings, inputs, std::move(audio), *writer, savedCode);
    // If a step above throws, the unique_ptrs destroy whatever was built before it.
    return std::make_unique<Exporter>(std::move(encoder), std::move(writer));
}
