/*
 * Runs one exSelExport: reads the export's inputs, opens the host's file, builds an export session
 * whose sound track is written first, lets the host's render loop feed it every frame, and closes
 * it. If the movie writer finds that the header outgrew its reserved space, the session is dropped
 * and the whole export runs again without a reservation. doExport wraps all this in a barrier that
 * turns any exception into a host result code, preferring a code a failed host call saved. The
 * session lives in ExportSettings::exporter only while an attempt runs.
 */
#include "plugin/premiere/exporter/export_render.h"

#include "plugin/premiere/exporter/audio_pass.h"
#include "plugin/premiere/exporter/export_inputs.h"
#include "plugin/premiere/exporter/export_session.h"
#include "plugin/premiere/exporter/export_settings.h"
#include "plugin/premiere/exporter/frame_delivery.h"
#include "plugin/premiere/exporter/host_movie_file.h"
#include "plugin/shared/host_call_barrier.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/logging.h"

#include <stdexcept>
#include <string>

namespace {

// What the attempt's sound track is rendered with, asked of the host before the file is opened:
// a host that cannot render the sound or lend its memory leaves no file behind. Null without sound.
std::unique_ptr<SoundTrackTools> makeSoundTrackTools(const ExportSettings& settings, const exDoExportRec& record,
                                                     const ExportInputs& inputs)
{
    // Without sound no tools are made and the session is built without an audio pass.
    if (!inputs.hasAudio)
        return nullptr;
    return std::make_unique<SoundTrackTools>(settings, record, inputs);
}

void exportOnce(const exDoExportRec& record, ExportSettings& settings, const ExportInputs& inputs,
                const MovieFile& movieFile, const MovieErrorCallback& onError, int& savedCode, bool reserveHeader)
{
    // The encoder and sound tools are made before the file is opened, so a refusal by either
    // leaves no output file behind.
    EncoderPtr encoder = makeAttemptEncoder(inputs);
    std::unique_ptr<SoundTrackTools> sound = makeSoundTrackTools(settings, record, inputs);
    movieFile.open();
    settings.exporter = createExporter(std::move(encoder), inputs, movieFile, onError, record, settings,
                                       std::move(sound), savedCode, reserveHeader);
    // The least row stride is width times bytes per pixel, widened to size_t before multiplying so
    // a large width cannot overflow int. For example, a width of 1920 at 4 bytes per pixel needs
    // at least 7680 bytes a row.
    exportLoop(record, settings, size_t(inputs.width) * inputs.frameDef.bytesPerPixel(), savedCode);
    settings.exporter->close();
}

void renderAndWriteAllVideo(const exDoExportRec& record, int& savedCode)
{
    // doExport has already checked that privateData is set.
    ExportSettings& settings = *static_cast<ExportSettings*>(record.privateData);
    settings.reportMessage("codec implementation: " + CodecRegistry::logName());
    const ExportInputs inputs = readExportInputs(settings, record);
    // Runs on export workers too, and must not throw into the movie writer.
    const MovieErrorCallback onError = [&settings](const char* text) {
        try {
            settings.reportError(std::string(text));
        } catch (...) {
        }
    };
    // One movie file serves both attempts; each attempt opens it again.
    const MovieFile movieFile = createMovieFile(*settings.fileSuite, record.fileObject, onError);
    try {
        try {
            exportOnce(record, settings, inputs, movieFile, onError, savedCode, true);
        } catch (const MovieWriterInvalidData&) {
            KST_WARNING("incorrect estimate of header size; re-exporting");
            // The first session is destroyed before the retry, so its writer and workers are gone
            // before the file is opened again.
            settings.exporter.reset();
            // The second attempt has no header reservation and is not retried.
            exportOnce(record, settings, inputs, movieFile, onError, savedCode, false);
        }
        // The session is dropped after a successful attempt as well, so exporter is null again
        // between exports.
        settings.exporter.reset();
    } catch (...) {
        KST_DEBUG("exception thrown in renderAndWriteAllVideo");
        // On any failure the session is destroyed before the exception goes on to doExport's
        // barrier.
        settings.exporter.reset();
        throw;
    }
}

} // namespace

int32_t doExport(exportStdParms*, exDoExportRec* record)
{
    // Without the instance's settings there is nothing to export with.
    if (!record || !record->privateData)
        return exResult_OutOfMemory;
    int savedCode = 0;
    // The exporter declares that it cannot export sound alone.
    if (!record->exportVideo)
        return exResult_None;
    const ExportSettings& settings = *static_cast<const ExportSettings*>(record->privateData);
    // false is the answer when the body throws. The handler gets the exception's text, or null
    // when it has none, and posts it to the host.
    const bool exported = guardHostCall(
        false,
        [&] {
            renderAndWriteAllVideo(*record, savedCode);
            return true;
        },
        [&](const char* what) {
            if (what) {
                KST_ERROR("exception thrown during export", what);
                settings.reportError(what);
            } else {
                KST_ERROR("unknown exception thrown during export");
                settings.reportError("unspecified error while rendering and writing video");
            }
        });
    if (exported)
        return exResult_None;
    // The host's own code, where a failed host call left one.
    return savedCode != 0 ? savedCode : exResult_ExportFailed;
}
