/*
 * Drives one importer plug-in through its entry function with the host's importer standard
 * parameters. getIndFormat records the file type that later records carry. openFile lets the
 * plug-in fill the host's file reference and keeps the private data it returns. The video, audio,
 * quiet and close selectors then hand that reference and private data back, and closeFile clears
 * both.
 */
#include "hosts/premiere/importer_driver.h"

#include "hosts/premiere/host_text.h"

#include <cstring>
#include <stdexcept>

namespace premiere_host {

namespace {
// Passes an integer, an index or a file type, in a selector's pointer parameter.
void* asParam(uint64_t value)
{
    return reinterpret_cast<void*>(uintptr_t(value));
}
} // namespace

ImporterDriver::ImporterDriver(PremiereHost& host, const PluginLibrary& plugin)
    : host_(host), entry_(plugin.importerEntry())
{
    if (!entry_)
        throw std::runtime_error(plugin.path() + " has no importer entry");
}

int32_t ImporterDriver::call(int32_t selector, void* param1, void* param2)
{
    return entry_(selector, host_.importerStdParms(), param1, param2);
}

int32_t ImporterDriver::init(imImportInfoRec& info)
{
    return call(imInit, &info);
}

int32_t ImporterDriver::getIndFormat(uint64_t index, imIndFormatRec& format)
{
    const int32_t answer = call(imGetIndFormat, asParam(index), &format);
    // Only a success records the file type, so a failing index leaves the earlier one in place.
    if (answer == imResult_None)
        fileType_ = format.fileType;
    return answer;
}

int32_t ImporterDriver::getSubTypeNames(prFourCC fileType, imSubTypeDescriptionRec& description)
{
    imSubTypeDescriptionRec* described = nullptr;
    const int32_t answer = call(imGetSubTypeNames, asParam(fileType), &described);
    // The plug-in allocates the description; the host copies it out and frees it through its
    // memory, whatever the answer.
    if (described) {
        std::memcpy(&description, described, sizeof description);
        host_.memory().disposePtr(reinterpret_cast<prPtr>(described));
    }
    return answer;
}

int32_t ImporterDriver::getIndPixelFormat(uint64_t index, prPixelFormat& format)
{
    imIndPixelFormatRec record{};
    const int32_t answer = call(imGetIndPixelFormat, asParam(index), &record);
    // A plug-in that writes nothing leaves the zeroed format.
    format = record.pixelFormat;
    return answer;
}

int32_t ImporterDriver::getPrefs(imGetPrefsRec& prefs)
{
    imFileAccessRec8 file{fileType_, nullptr};
    return call(imGetPrefs8, &file, &prefs);
}

int32_t ImporterDriver::openFile(const std::string& path, int32_t importerID)
{
    // This throws before the plug-in is called when the path is not UTF-8; path16 has to outlive
    // the call, as the record points into it.
    const std::u16string path16 = utf16FromUtf8(path, "the file");
    imFileOpenRec8 open{};
    open.fileInfo.fileType = fileType_;
    open.fileInfo.filePath = reinterpret_cast<const prUTF16Char*>(path16.c_str());
    open.privateData = privateData_;
    open.importerID = importerID;
    // The plug-in writes its file reference into fileRef_, which later selectors pass by value.
    const int32_t answer = call(imOpenFile8, &fileRef_, &open);
    privateData_ = open.privateData;
    return answer;
}

int32_t ImporterDriver::getInfo(imFileInfoRec8& info)
{
    imFileAccessRec8 file{fileType_, nullptr};
    info.privateData = privateData_;
    return call(imGetInfo8, &file, &info);
}

int32_t ImporterDriver::getSourceVideo(prTime time, imFrameFormat& format, PPixHand& frame)
{
    // Cleared first, so a plug-in that supplies no frame leaves null rather than the caller's old
    // handle.
    frame = nullptr;
    imSourceVideoRec video{privateData_, time, &format, 1, &frame};
    return call(imGetSourceVideo, fileRef_, &video);
}

int32_t ImporterDriver::importAudio(int64_t position, uint32_t size, float** buffers)
{
    imImportAudioRec7 audio{position, size, buffers, privateData_};
    return call(imImportAudio7, fileRef_, &audio);
}

int32_t ImporterDriver::quietFile()
{
    return call(imQuietFile, &fileRef_, privateData_);
}

int32_t ImporterDriver::closeFile()
{
    const int32_t answer = call(imCloseFile, &fileRef_, privateData_);
    // Both are cleared whatever the answer, so a later selector sees no closed file.
    privateData_ = nullptr;
    fileRef_ = nullptr;
    return answer;
}

} // namespace premiere_host
