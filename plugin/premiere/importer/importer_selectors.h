#pragma once

#include "platform/premiere_sdk/pr_importer.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// The importer's handlers, one per selector it serves; xImportEntry dispatches to them. A handler
// answers the host's result code, or throws, which the entry answers imResult_OtherError.

// Registration: what the importer is, the one file format, sub-type and pixel format it reads.
int32_t ImporterInit(imStdParms* stdParms, imImportInfoRec* info);
int32_t ImporterGetPrefs8(imStdParms* stdParms, imFileAccessRec8* file, imGetPrefsRec* prefs);
int32_t ImporterGetIndFormat(imStdParms* stdParms, uint64_t index, imIndFormatRec* format);
int32_t ImporterGetSubTypeNames(imStdParms* stdParms, uint32_t fileType, imSubTypeDescriptionRec** subTypes);
int32_t ImporterGetIndPixelFormat(imStdParms* stdParms, uint64_t index, imIndPixelFormatRec* pixelFormat);

// One file: opened (its record made on the first open), quieted (its stream closed), closed.
int32_t ImporterOpenFile8(imStdParms* stdParms, imFileRef* fileRef, imFileOpenRec8* open);
int32_t ImporterQuietFile(imStdParms* stdParms, imFileRef* fileRef, void* privateData);
int32_t ImporterCloseFile(imStdParms* stdParms, imFileRef* fileRef, void* privateData);

// An open file's contents: its description, its frames, its sound.
int32_t ImporterGetInfo8(imStdParms* stdParms, imFileAccessRec8* file, imFileInfoRec8* info);
int32_t ImporterGetSourceVideo(imStdParms* stdParms, imFileRef fileRef, imSourceVideoRec* video);
int32_t ImporterImportAudio7(imStdParms* stdParms, imFileRef fileRef, imImportAudioRec7* audio);

// An asynchronous importer of an open file, with a stream, a decoder and host suites of its own.
int32_t ImporterCreateAsyncImporter(imStdParms* stdParms, imAsyncImporterCreationRec* creation);

// The record a host hands a selector; throws "no <what> record" for a null one.
template <typename Record>
Record& importerRecord(Record* record, const char* what)
{
    if (!record)
        throw std::runtime_error(std::string("no ") + what + " record");
    return *record;
}

// The host's memory functions; throws "no host memory functions" when the host gives none.
const piMemoryFuncs& importerMemory(const imStdParms* stdParms);
