/*
 * Asks the file importer, through imCreateAsyncImporter, for an asynchronous entry and importer
 * handle, then sends each later selector through that entry with the handle. An atomic flag makes
 * aiClose go out at most once, whether from close or the destructor.
 */
#include "hosts/premiere/async_importer_driver.h"

#include <stdexcept>

namespace premiere_host {

AsyncImporterDriver::AsyncImporterDriver(ImporterDriver& importer, int32_t& created)
{
    imAsyncImporterCreationRec creation{importer.privateData(), nullptr, nullptr};
    created = importer.call(imCreateAsyncImporter, &creation);
    entry_ = creation.asyncEntry;
    // The handle is kept only on success, while the entry is kept whatever the answer, so later
    // calls reach the entry with a null importer.
    importer_ = created == imResult_None ? creation.asyncImporter : nullptr;
    // Success without both pieces would leave nothing to drive, so it is treated as an error.
    if (created == imResult_None && (!entry_ || !importer_))
        throw std::runtime_error("the importer created an asynchronous importer without an entry or an importer");
}

AsyncImporterDriver::~AsyncImporterDriver()
{
    // Without an entry there is nothing to close; with one, close still skips aiClose if it
    // already ran.
    if (entry_)
        close();
}

int32_t AsyncImporterDriver::call(int32_t selector, void* param)
{
    if (!entry_)
        throw std::logic_error("no asynchronous importer entry");
    return entry_(selector, param);
}

int32_t AsyncImporterDriver::initiate(prTime time, imFrameFormat& format, PPixHand* leftInOutput)
{
    PPixHand output = nullptr;
    // The output pointer is local and starts null, so whatever the plug-in writes there is seen
    // and can be passed back through leftInOutput.
    aiInitiateAsyncReadRec read{importer_, nullptr, imSourceVideoRec{importer_, time, &format, 1, &output}};
    const int32_t answer = call(aiInitiateAsyncRead, &read);
    if (leftInOutput)
        *leftInOutput = output;
    return answer;
}

int32_t AsyncImporterDriver::getFrame(prTime time, PPixHand& frame)
{
    // Cleared first, so a frame still null afterwards means the plug-in handed none over.
    frame = nullptr;
    imSourceVideoRec video{importer_, time, nullptr, 0, &frame};
    return call(aiGetFrame, &video);
}

int32_t AsyncImporterDriver::flush()
{
    return call(aiFlush, importer_);
}

int32_t AsyncImporterDriver::cancel()
{
    return call(aiCancelAsyncRead, importer_);
}

int32_t AsyncImporterDriver::close()
{
    // exchange sets the flag and returns its old value in one step, so only the first caller, even
    // among racing threads, sends aiClose; later ones answer aiResult_None.
    if (closed_.exchange(true))
        return aiResult_None;
    return call(aiClose, importer_);
}

} // namespace premiere_host
