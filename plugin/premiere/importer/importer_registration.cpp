// What the importer tells the host about itself before any file is opened.

#include "plugin/premiere/importer/importer_local_rec.h"
#include "plugin/premiere/importer/importer_selectors.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/four_char_code.h"
#include "codec_registration/sdk_string_convert.h"

#include <cstring>
#include <stdexcept>

namespace {

// Hosts from this interface version on read avoidAudioConform.
constexpr int32_t kAudioConformVersion = 6;
// Written unchanged into info.priority on every imInit.
constexpr int32_t kImporterPriority = 100;

int32_t interfaceVersion(const imStdParms* stdParms)
{
    // A null stdParms counts as interface version 0. That is below kAudioConformVersion, so
    // ImporterInit then leaves avoidAudioConform alone.
    return stdParms ? stdParms->imInterfaceVersion : 0;
}

} // namespace

int32_t ImporterInit(imStdParms* stdParms, imImportInfoRec* record)
{
    // A null record throws "no importer information record", which xImportEntry answers with
    // imResult_OtherError.
    imImportInfoRec& info = importerRecord(record, "importer information");
    info.importerType = CodecRegistry::details().importerType;
    info.canSave = 0;
    info.canDelete = 0;
    info.hasSetup = 0;
    info.dontCache = 0;
    info.setupOnDoubleClick = 0;
    info.keepLoaded = 0;
    info.priority = kImporterPriority;
    info.canCalcSizes = 0;
    info.canTrim = 0;
    // Below version 6 the field keeps whatever value the host put there; it is never cleared.
    if (interfaceVersion(stdParms) >= kAudioConformVersion)
        info.avoidAudioConform = 1;
    return imResult_InitDone;
}

int32_t ImporterGetPrefs8(imStdParms*, imFileAccessRec8*, imGetPrefsRec* record)
{
    imGetPrefsRec& prefs = importerRecord(record, "preferences");
    // A nonzero length from the host is kept. Only a zero one is set to the size of the per-file
    // record.
    if (prefs.prefsLength == 0)
        prefs.prefsLength = int32_t(sizeof(ImporterLocalRec8));
    return imResult_None;
}

int32_t ImporterGetIndFormat(imStdParms*, uint64_t index, imIndFormatRec* record)
{
    // Only index 0 names a format, and the index is tested before the record. So index 1 with a
    // null record answers imResult_BadFormatIndex rather than throwing.
    if (index != 0)
        return imResult_BadFormatIndex;
    imIndFormatRec& format = importerRecord(record, "format");
    const CodecDetails& details = CodecRegistry::details();
    // ImporterGetSubTypeNames compares the host's fileType against this same memoryOrderCode form,
    // so the two conversions must stay alike.
    format.fileType = memoryOrderCode(details.fileType);
    format.canWriteTimecode = 1;
    SDKStringConvert::to_buffer(details.formatName, format.formatName);
    SDKStringConvert::to_buffer(details.shortName, format.formatShortName);
    // Four bytes: the three letters and their terminating NUL.
    std::memcpy(format.platformExtension, "MOV", 4);  // the bytes after its NUL stay as they were
    return imResult_None;
}

int32_t ImporterGetSubTypeNames(imStdParms* stdParms, uint32_t fileType, imSubTypeDescriptionRec** record)
{
    const CodecDetails& details = CodecRegistry::details();
    if (fileType != memoryOrderCode(details.fileType))
        return imResult_BadFormatIndex;
    imSubTypeDescriptionRec*& subTypes = importerRecord(record, "sub-type");
    const piMemoryFuncs& memory = importerMemory(stdParms);
    // The allocation uses the host's own memory functions and arrives zeroed. importerMemory
    // throws first when the host gives none.
    auto* description = reinterpret_cast<imSubTypeDescriptionRec*>(memory.newPtrClear(sizeof(imSubTypeDescriptionRec)));
    if (!description)
        throw std::runtime_error("could not allocate the sub-type description");
    description->subType = memoryOrderCode(details.fourCC);
    SDKStringConvert::to_buffer(details.shortName, description->subTypeName);
    subTypes = description;  // the host's from now on
    return imResult_None;
}

int32_t ImporterGetIndPixelFormat(imStdParms*, uint64_t index, imIndPixelFormatRec* record)
{
    if (index != 0)
        return imResult_BadFormatIndex;
    // Index 0 names the single pixel format that importerPixelFormat chooses from the registry.
    importerRecord(record, "pixel format").pixelFormat = importerPixelFormat();
    return imResult_None;
}
