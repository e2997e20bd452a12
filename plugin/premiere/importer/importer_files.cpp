// One file's life in the importer: the first open makes its record, every open reads the movie
// afresh, quiet lets the stream go, close ends the record.

#include "plugin/premiere/importer/importer_local_rec.h"
#include "plugin/premiere/importer/importer_selectors.h"
#include "plugin/premiere/importer/movie_reader_file.h"
#include "plugin/shared/host_call_barrier.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/four_char_code.h"
#include "codec_registration/logging.h"
#include "codec_registration/sdk_string_convert.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// What quiet leaves in the host's file reference: all bits set.
const imFileRef kQuietFileRef = reinterpret_cast<imFileRef>(~uintptr_t(0));

// A new record in a new host handle. The handle reaches the host only once the record is built
// in it, so that the host never holds a handle without one.
prHandle newRecordHandle(const piMemoryFuncs& memory, const prUTF16Char* path)
{
    prHandle handle = memory.newHandle(uint32_t(sizeof(ImporterLocalRec8)));
    if (!handle || !*handle || reinterpret_cast<uintptr_t>(*handle) % alignof(ImporterLocalRec8) != 0) {
        if (handle)
            memory.disposeHandle(handle);
        throw std::runtime_error("could not allocate the file's record");
    }
    try {
        new (*handle) ImporterLocalRec8(SDKStringConvert::to_wstring(path));
    } catch (...) {
        memory.disposeHandle(handle);
        throw;
    }
    return handle;
}

// Every step that may fail because of the file; a failure here answers imResult_BadFile. The
// reader, decoder and decoder job take their places together once all three are made, with which
// file the reader reads, so that a failed open leaves the record and the host's file reference as
// they were: a reader of one movie must never meet a decoder made for another size.
void openMovie(ImporterLocalRec8& record, imFileRef* fileRef, imFileOpenRec8& open)
{
    auto [reader, file] = createMovieReader(record.filePath);
    const FileIdentity opened = identityOf(file);
    DecoderPtr decoder = decoderForMovie(*reader);
    std::unique_ptr<DecoderJob> decoderJob = decoder->create();

    record.movieReader = std::move(reader);  // an earlier reader goes, closing its stream
    record.decoderJob.reset();               // an earlier job goes before the decoder it came from
    record.decoder = std::move(decoder);
    record.decoderJob = std::move(decoderJob);
    record.openedFile = opened;
    record.importerID = open.importerID;
    if (fileRef)
        *fileRef = file;
    open.fileInfo.fileType = memoryOrderCode(CodecRegistry::details().fileType);
}

void quiet(ImporterLocalRec8& record, imFileRef* fileRef)
{
    record.movieReader.reset();
    if (fileRef)
        *fileRef = kQuietFileRef;
}

} // namespace

const piMemoryFuncs& importerMemory(const imStdParms* stdParms)
{
    const piMemoryFuncs* memory = stdParms && stdParms->piSuites ? stdParms->piSuites->memFuncs : nullptr;
    if (!memory || !memory->newPtrClear || !memory->newHandle || !memory->disposeHandle || !memory->lockHandle ||
        !memory->unlockHandle)
        throw std::runtime_error("no host memory functions");
    return *memory;
}

int32_t ImporterOpenFile8(imStdParms* stdParms, imFileRef* fileRef, imFileOpenRec8* openRecord)
{
    imFileOpenRec8& open = importerRecord(openRecord, "file open");
    if (!open.privateData)
        open.privateData = newRecordHandle(importerMemory(stdParms), open.fileInfo.filePath);
    ImporterLocalRec8& record = existingLocalRec(open.privateData);
    // The host hears only that the file is bad; the log says why.
    return guardHostCall(
        int32_t(imResult_BadFile),
        [&] {
            openMovie(record, fileRef, open);
            return int32_t(imResult_None);
        },
        [&](const char* what) {
            if (what)
                KST_ERROR("cannot import ", SDKStringConvert::to_string(record.filePath), " - ", what);
            else
                KST_ERROR("cannot import ", SDKStringConvert::to_string(record.filePath));
        });
}

int32_t ImporterQuietFile(imStdParms*, imFileRef* fileRef, void* privateData)
{
    quiet(existingLocalRec(privateData), fileRef);
    return imResult_None;
}

int32_t ImporterCloseFile(imStdParms* stdParms, imFileRef* fileRef, void* privateData)
{
    ImporterLocalRec8* record = localRecOf(privateData);
    if (!record)
        return imResult_None;
    // Checked before anything goes: a record whose handle cannot be given back stays whole.
    const piMemoryFuncs& memory = importerMemory(stdParms);
    quiet(*record, fileRef);
    record->~ImporterLocalRec8();
    memory.disposeHandle(static_cast<prHandle>(privateData));
    return imResult_None;
}
