// The asynchronous importer's life as the host sees it: created for an open file through
// xImportEntry, then driven through its own entry until the host closes it.

#include "plugin/premiere/async_importer/async_importer.h"
#include "plugin/premiere/importer/importer_local_rec.h"
#include "plugin/premiere/importer/importer_selectors.h"
#include "plugin/premiere/importer/movie_reader_file.h"
#include "plugin/premiere/selector_barrier.h"

#include "codec_registration/logging.h"
#include "codec_registration/sdk_string_convert.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr BarrierTexts kAsyncBarrierTexts{"async import exception: ", "async import unknown exception"};

AsyncImporter& asyncImporterOf(void* importer)
{
    if (!importer)
        throw std::runtime_error("no asynchronous importer");
    return *static_cast<AsyncImporter*>(importer);
}

// The host has the file's description and sound from the file the record opened; pictures from
// another file now at its name would be another movie's. Throws "PATH changed while it was read"
// and why when the stream reads another file, "PATH was never opened" when the record has none.
void requireTheRecordsFile(const ImporterLocalRec8& local, std::FILE* file)
{
    const std::string path = SDKStringConvert::to_string(local.filePath);
    if (!local.openedFile)
        throw std::runtime_error(path + " was never opened");
    if (identityOf(file) != *local.openedFile)
        throw std::runtime_error(path +
                                 " changed while it was read: the file at its name is no longer the one opened");
}

int32_t initiate(void* param)
{
    auto& read = importerRecord(static_cast<aiInitiateAsyncReadRec*>(param), "asynchronous read");
    return asyncImporterOf(read.asyncImporter).OnInitiateAsyncRead(read.sourceVideo);
}

int32_t getFrame(void* param)
{
    auto& video = importerRecord(static_cast<imSourceVideoRec*>(param), "source video");
    return asyncImporterOf(video.privateData).OnGetFrame(video);
}

int32_t closeImporter(void* param)
{
    delete static_cast<AsyncImporter*>(param);
    return aiResult_None;
}

struct AsyncSelector {
    const char* name;
    int32_t (*handle)(void* param);
};

// By selector number, aiInitiateAsyncRead to aiClose.
const AsyncSelector kAsyncSelectors[] = {
    {"aiInitiateAsyncRead", &initiate},
    {"aiCancelAsyncRead", [](void*) -> int32_t { return aiResult_Unsupported; }},
    {"aiFlush", [](void* param) { return asyncImporterOf(param).OnFlush(); }},
    {"aiGetFrame", &getFrame},
    {"aiClose", &closeImporter},
};

} // namespace

int32_t xAsyncImportEntry(int32_t selector, void* param)
{
    return guardSelector(aiResult_Failed, kAsyncBarrierTexts, [&]() -> int32_t {
        KST_DEBUG("xAsyncImportEntry selector=", selector);
        if (selector < aiInitiateAsyncRead || selector > aiClose)
            return aiResult_Unsupported;
        const AsyncSelector& known = kAsyncSelectors[selector];
        KST_DEBUG(known.name);
        return known.handle(param);
    });
}

int32_t ImporterCreateAsyncImporter(imStdParms* stdParms, imAsyncImporterCreationRec* record)
{
    imAsyncImporterCreationRec& creation = importerRecord(record, "asynchronous importer creation");
    creation.asyncEntry = &xAsyncImportEntry;
    const ImporterLocalRec8& local = existingLocalRec(creation.privateData);
    // A stream of its own: the file's record keeps reading synchronous frames through its own.
    auto [reader, file] = createMovieReader(local.filePath);
    requireTheRecordsFile(local, file);
    // Made for this reader's movie: the file may have been rewritten since the record's open.
    DecoderPtr decoder = decoderForMovie(*reader);
    const int width = reader->width();
    const int height = reader->height();
    const int32_t rateNumerator = reader->frameRateNumerator();
    const int32_t rateDenominator = reader->frameRateDenominator();
    auto suites = std::make_unique<AdobeImporterAPI>(stdParms ? stdParms->piSuites : nullptr);
    auto importer = std::make_unique<Importer>(std::move(reader), std::move(decoder));
    creation.asyncImporter =
        new AsyncImporter(std::move(suites), std::move(importer), width, height, rateNumerator, rateDenominator);
    return imResult_None;
}
