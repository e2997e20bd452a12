// The importer's entry: Premiere Pro calls xImportEntry with a selector and up to two parameters
// to register the importer, open Tessaro movies and read their frames and sound.

#include "plugin/premiere/importer/importer_selectors.h"
#include "plugin/premiere/selector_barrier.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/logging.h"

#include "platform/premiere_sdk/pr_importer.h"

#include <cstdint>

namespace {

// dispatch turns away any selector above this value before searching, so a table row with a higher
// selector would never be reached.
constexpr int32_t kLastSelector = imGetSubTypeNames;

// Selectors the host may send that this importer answers with a fixed result, logging their name.
constexpr int32_t kNoHandler = -1;

// A plain cast with no null check. A null parameter reaches the handler, where importerRecord
// throws for it.
template <typename Record>
Record* recordOf(void* param)
{
    return static_cast<Record*>(param);
}

// Indices and file types come as the low bits of a pointer-sized parameter.
uint64_t valueOf(void* param)
{
    // For imGetSubTypeNames the result is then cut to its low 32 bits.
    return uint64_t(reinterpret_cast<uintptr_t>(param));
}

// One table row: a non-null handle is called with the host's raw parameters, otherwise fixedAnswer
// is returned as is. Rows with a handler carry kNoHandler there, and that value is never read.
struct Selector {
    int32_t selector;
    const char* name;
    int32_t (*handle)(imStdParms*, void* param1, void* param2);
    int32_t fixedAnswer;  // for a selector without a handler
};

// The only selector also logged at info level, on top of the debug line that dispatch writes for
// every row.
int32_t handleInit(imStdParms* stdParms, void* param1, void*)
{
    KST_INFO("initialising importer");
    return ImporterInit(stdParms, recordOf<imImportInfoRec>(param1));
}

// Searched in order for the first matching selector. Each selector appears once here, so the order
// of rows does not matter. Selectors up to kLastSelector that have no row answer
// imResult_Unsupported.
const Selector kSelectors[] = {
    {imInit, "imInit", &handleInit, kNoHandler},
    {imQuietFile, "imQuietFile",
     [](imStdParms* stdParms, void* param1, void* param2) {
         return ImporterQuietFile(stdParms, recordOf<imFileRef>(param1), param2);
     },
     kNoHandler},
    {imCloseFile, "imCloseFile",
     [](imStdParms* stdParms, void* param1, void* param2) {
         return ImporterCloseFile(stdParms, recordOf<imFileRef>(param1), param2);
     },
     kNoHandler},
    {imAnalysis, "imAnalysis", nullptr, imResult_Unsupported},
    {imDataRateAnalysis, "imDataRateAnalysis", nullptr, imResult_Unsupported},
    {imGetIndFormat, "imGetIndFormat",
     [](imStdParms* stdParms, void* param1, void* param2) {
         return ImporterGetIndFormat(stdParms, valueOf(param1), recordOf<imIndFormatRec>(param2));
     },
     kNoHandler},
    {imGetMetaData, "imGetMetaData", nullptr, imResult_Unsupported},
    {imSetMetaData, "imSetMetaData", nullptr, imResult_Unsupported},
    {imImportAudio7, "imImportAudio7",
     [](imStdParms* stdParms, void* param1, void* param2) {
         // Here param1 is the file reference itself, not a pointer to one as for imQuietFile and
         // imCloseFile. imGetSourceVideo takes it the same way.
         return ImporterImportAudio7(stdParms, static_cast<imFileRef>(param1), recordOf<imImportAudioRec7>(param2));
     },
     kNoHandler},
    {imGetIndPixelFormat, "imGetIndPixelFormat",
     [](imStdParms* stdParms, void* param1, void* param2) {
         return ImporterGetIndPixelFormat(stdParms, valueOf(param1), recordOf<imIndPixelFormatRec>(param2));
     },
     kNoHandler},
    {imGetSupports8, "imGetSupports8", nullptr, imResult_Supports8},
    {imGetInfo8, "imGetInfo8",
     [](imStdParms* stdParms, void* param1, void* param2) {
         return ImporterGetInfo8(stdParms, recordOf<imFileAccessRec8>(param1), recordOf<imFileInfoRec8>(param2));
     },
     kNoHandler},
    {imGetPrefs8, "imGetPrefs8",
     [](imStdParms* stdParms, void* param1, void* param2) {
         return ImporterGetPrefs8(stdParms, recordOf<imFileAccessRec8>(param1), recordOf<imGetPrefsRec>(param2));
     },
     kNoHandler},
    {imOpenFile8, "imOpenFile8",
     [](imStdParms* stdParms, void* param1, void* param2) {
         return ImporterOpenFile8(stdParms, recordOf<imFileRef>(param1), recordOf<imFileOpenRec8>(param2));
     },
     kNoHandler},
    {imSaveFile8, "imSaveFile8", nullptr, imResult_Unsupported},
    {imDeleteFile8, "imDeleteFile8", nullptr, imResult_Unsupported},
    {imCalcSize8, "imCalcSize8", nullptr, imResult_Unsupported},
    {imCheckTrim8, "imCheckTrim8", nullptr, imResult_Unsupported},
    {imTrimFile8, "imTrimFile8", nullptr, imResult_Unsupported},
    {imGetPreferredFrameSize, "imGetPreferredFrameSize", nullptr, imResult_Unsupported},
    {imCreateAsyncImporter, "imCreateAsyncImporter",
     [](imStdParms* stdParms, void* param1, void*) {
         // This selector carries only one record; param2 is ignored.
         return ImporterCreateAsyncImporter(stdParms, recordOf<imAsyncImporterCreationRec>(param1));
     },
     kNoHandler},
    {imGetSourceVideo, "imGetSourceVideo",
     [](imStdParms* stdParms, void* param1, void* param2) {
         return ImporterGetSourceVideo(stdParms, static_cast<imFileRef>(param1), recordOf<imSourceVideoRec>(param2));
     },
     kNoHandler},
    {imGetTimeInfo8, "imGetTimeInfo8", nullptr, imResult_Unsupported},
    {imSetTimeInfo8, "imSetTimeInfo8", nullptr, imResult_Unsupported},
    {imGetSubTypeNames, "imGetSubTypeNames",
     [](imStdParms* stdParms, void* param1, void* param2) {
         // The file type comes in param1's low bits and is compared by the handler against the
         // format reported by ImporterGetIndFormat.
         return ImporterGetSubTypeNames(stdParms, uint32_t(valueOf(param1)),
                                        recordOf<imSubTypeDescriptionRec*>(param2));
     },
     kNoHandler},
};

// True when the codec registry offers no decoder: then the importer answers nothing at all.
bool noImporter()
{
    // Decided once, on the first call, through a function-local static. A decoder factory
    // registered later is never seen, and every selector, imInit included, keeps answering
    // imResult_Unsupported.
    static const bool none = !CodecRegistry::codec()->decoderFactory;
    return none;
}

int32_t dispatch(int32_t selector, imStdParms* stdParms, void* param1, void* param2)
{
    // The decoder test comes first, so without a decoder even table selectors log nothing beyond
    // the entry line.
    if (noImporter() || selector > kLastSelector)
        return imResult_Unsupported;
    for (const Selector& known : kSelectors) {
        if (known.selector == selector) {
            // The name is logged before the handler runs, so the log still names a selector whose
            // handler then throws.
            KST_DEBUG(known.name);
            // A handler's exception propagates out of dispatch to the barrier in xImportEntry.
            return known.handle ? known.handle(stdParms, param1, param2) : known.fixedAnswer;
        }
    }
    return imResult_Unsupported;
}

} // namespace

// Anything thrown by a handler, by noImporter's first lookup or by logging is caught here. It is
// logged with the importer's texts and answered with imResult_OtherError.
int32_t xImportEntry(int32_t selector, imStdParms* stdParms, void* param1, void* param2)
{
    // Even the selector line is written inside the barrier: a failure to log must not reach the
    // host.
    return guardSelector(imResult_OtherError, kImporterBarrierTexts, [&] {
        KST_DEBUG("xImportEntry selector=", selector);
        return dispatch(selector, stdParms, param1, param2);
    });
}
