#pragma once

#include "hosts/premiere/plugin_library.h"
#include "hosts/premiere/premiere_host.h"

#include "platform/premiere_sdk/pr_importer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace premiere_host {

// An importer plug-in as the host drives it, for one file at a time, in the host's order:
// initialisation, the format, sub-type and pixel-format queries, then open, information, frames
// and sound, quiet and close. The file's private data and the host's file reference are kept
// between selectors.
class ImporterDriver {
public:
    // Throws std::runtime_error when the library has no importer entry.
    ImporterDriver(PremiereHost& host, const PluginLibrary& plugin);

    // Any selector with any parameters.
    int32_t call(int32_t selector, void* param1 = nullptr, void* param2 = nullptr);

    int32_t init(imImportInfoRec& info);
    int32_t getIndFormat(uint64_t index, imIndFormatRec& format);
    // The description the plug-in allocates is copied out and its block given back.
    int32_t getSubTypeNames(prFourCC fileType, imSubTypeDescriptionRec& description);
    int32_t getIndPixelFormat(uint64_t index, prPixelFormat& format);
    int32_t getPrefs(imGetPrefsRec& prefs);

    // Throws host_support::NotUnicodeText, before the plug-in is called, when the path is not
    // UTF-8: the plug-in takes it as UTF-16, which has no form of it.
    int32_t openFile(const std::string& path, int32_t importerID = 1);
    int32_t getInfo(imFileInfoRec8& info);
    // The frame shown at `time`; `format` is the frame wanted, and receives what the plug-in
    // writes into it. The frame, when there is one, is the caller's to dispose.
    int32_t getSourceVideo(prTime time, imFrameFormat& format, PPixHand& frame);
    // `size` sample frames from `position`, one float buffer per channel.
    int32_t importAudio(int64_t position, uint32_t size, float** buffers);
    int32_t quietFile();
    int32_t closeFile();

    // The file's private data as the plug-in left it; null before the first open and after close.
    void* privateData() const { return privateData_; }
    imFileRef fileRef() const { return fileRef_; }
    prFourCC fileType() const { return fileType_; }

private:
    PremiereHost& host_;
    imImporterEntryFunc entry_;
    void* privateData_ = nullptr;
    imFileRef fileRef_ = nullptr;
    prFourCC fileType_ = 0;
};

} // namespace premiere_host
