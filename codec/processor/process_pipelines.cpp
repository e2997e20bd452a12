/*
 * Picks a Metal device, loads the kernel library and builds a compute pipeline state for each
 * encode and decode kernel. The states go into the globals that the pass recorders bind.
 * initializeProcessPipelines does this once with double-checked locking: an acquire load first,
 * then the mutex, a relaxed recheck, and a release store of the flag after every state is written.
 * On failure the flag stays clear, so a later call starts over.
 */
#include "codec/processor/process_pipelines.h"

#include "codec/kernels/kernel_library.h"
#include "platform/foundation/ns_log.h"

#include <mutex>
#include <span>
#include <stdexcept>

namespace tessaro {

NS::SharedPtr<MTL::Device> g_device;

NS::SharedPtr<MTL::ComputePipelineState> g_encodeLumaBlocksPipelineState;
NS::SharedPtr<MTL::ComputePipelineState> g_encodeChromaBlocksHierarchyPipelineState;
NS::SharedPtr<MTL::ComputePipelineState> g_encodeAlphaBlocksPipelineState;
NS::SharedPtr<MTL::ComputePipelineState> g_generateChromaOffsetsPipelineState;
NS::SharedPtr<MTL::ComputePipelineState> g_countBitsPerRowPipelineState;
NS::SharedPtr<MTL::ComputePipelineState> g_generateRowOffsetsPipelineState;
NS::SharedPtr<MTL::ComputePipelineState> g_writeAlphaDataPipelineState;
NS::SharedPtr<MTL::ComputePipelineState> g_writeRowDataPipelineState;
NS::SharedPtr<MTL::ComputePipelineState> g_writeChromaDataPipelineState;

NS::SharedPtr<MTL::ComputePipelineState> g_readBitfieldPipelineState;
NS::SharedPtr<MTL::ComputePipelineState> g_decodeLumaNoAlphaPipelineState;
NS::SharedPtr<MTL::ComputePipelineState> g_decodeLumaAlphaPipelineState;

// Set with release only after every state exists. A thread that reads true with acquire also sees
// the states.
std::atomic<bool> g_bStaticInitialized{false};

namespace {

// Held while the shared objects are being made; the objects are written only under it and only
// while g_bStaticInitialized is clear.
std::mutex g_staticInitMutex;

// Pairs a function name in the kernel library with the global that receives its pipeline state.
struct KernelPipeline {
    const char* name;
    NS::SharedPtr<MTL::ComputePipelineState>* state;
};

// States are built in table order. Each name must match a function in the library.
const KernelPipeline kEncodePipelines[] = {
    {"CS_EncodeLumaBlocks", &g_encodeLumaBlocksPipelineState},
    {"CS_EncodeChromaBlocksHierarchy", &g_encodeChromaBlocksHierarchyPipelineState},
    {"CS_EncodeAlphaBlocks", &g_encodeAlphaBlocksPipelineState},
    {"CS_GenerateChromaOffsets", &g_generateChromaOffsetsPipelineState},
    {"CS_CountBitsPerRow", &g_countBitsPerRowPipelineState},
    {"CS_GenerateRowOffsets", &g_generateRowOffsetsPipelineState},
    {"CS_WriteAlphaData", &g_writeAlphaDataPipelineState},
    {"CS_WriteRowData", &g_writeRowDataPipelineState},
    {"CS_WriteChromaData", &g_writeChromaDataPipelineState},
};

const KernelPipeline kDecodePipelines[] = {
    {"CS_ReadBitfieldRowData", &g_readBitfieldPipelineState},
    {"CS_DecodeLumaChromaBlocks", &g_decodeLumaNoAlphaPipelineState},
    {"CS_DecodeLumaChromaAlphaBlocks", &g_decodeLumaAlphaPipelineState},
};

// A removable device first (an external GPU is there to be used), then one that is not low power,
// then whatever the system prefers.
NS::SharedPtr<MTL::Device> choosePrimaryDevice()
{
    const std::vector<NS::SharedPtr<MTL::Device>> devices = MTL::CopyAllDevices();
    for (const NS::SharedPtr<MTL::Device>& device : devices)
        if (device->isRemovable())
            return device;
    for (const NS::SharedPtr<MTL::Device>& device : devices)
        if (!device->isLowPower())
            return device;
    // Reached when no device is removable and every device is low power. With an empty list, it
    // throws instead.
    NS::SharedPtr<MTL::Device> device = devices.empty() ? nullptr : MTL::CreateSystemDefaultDevice();
    if (!device)
        throw std::runtime_error("No Metal devices found on this system");
    return device;
}

// False, with error set, at the first kernel without a pipeline state.
bool makePipelines(const MTL::Library& library, std::span<const KernelPipeline> kernels,
                   NS::SharedPtr<NS::Error>* error)
{
    for (const KernelPipeline& kernel : kernels) {
        const NS::SharedPtr<MTL::Function> function = library.newFunction(kernel.name);
        *kernel.state = g_device->newComputePipelineState(function.get(), error);
        // Returns at the first failure. States built before it stay assigned.
        if (!*kernel.state)
            return false;
    }
    return true;
}

bool makeProcessPipelines()
{
    g_device = choosePrimaryDevice();
    NSLog("\n\nPrimary Metal device: %@\n\n", g_device->name());

    NS::SharedPtr<NS::Error> error;
    // The library is used in place: the kernel table lives as long as the process.
    const NS::SharedPtr<MTL::Library> library = g_device->newLibrary(tessaroKernelLibrary(), &error);
    if (!library) {
        NSLog("Failed to load library: %@", error);
        return false;
    }
    // Encode states are built before decode states. Either failure logs the error and returns
    // false.
    if (!makePipelines(*library, kEncodePipelines, &error)) {
        NSLog("Failed to create Tessaro encode compute pipeline states, error %@", error);
        return false;
    }
    if (!makePipelines(*library, kDecodePipelines, &error)) {
        NSLog("Failed to create Tessaro decode compute pipeline states, error %@", error);
        return false;
    }
    return true;
}

} // namespace

bool initializeProcessPipelines()
{
    // The fast path takes no lock once initialization has been published.
    if (g_bStaticInitialized.load(std::memory_order_acquire))
        return true;
    std::lock_guard lock(g_staticInitMutex);
    // Checked again under the lock, since another thread may have finished in between.
    if (g_bStaticInitialized.load(std::memory_order_relaxed))
        return true;
    // On failure or a thrown exception, the lock_guard releases the mutex and the flag stays
    // clear.
    if (!makeProcessPipelines())
        return false;
    g_bStaticInitialized.store(true, std::memory_order_release);
    return true;
}

} // namespace tessaro
