#pragma once

// What every processor of the process shares: the chosen device and the pipeline states of the
// nine encode and three decode kernels. Made once, by the first processor constructed on any
// thread, and only read from then on; never released.

#include "codec/kernels/kernel_bindings.h"
#include "platform/metal/metal.h"

#include <atomic>

namespace tessaro {

extern NS::SharedPtr<MTL::Device> g_device;

extern NS::SharedPtr<MTL::ComputePipelineState> g_encodeLumaBlocksPipelineState;
extern NS::SharedPtr<MTL::ComputePipelineState> g_encodeChromaBlocksHierarchyPipelineState;
extern NS::SharedPtr<MTL::ComputePipelineState> g_encodeAlphaBlocksPipelineState;
extern NS::SharedPtr<MTL::ComputePipelineState> g_generateChromaOffsetsPipelineState;
extern NS::SharedPtr<MTL::ComputePipelineState> g_countBitsPerRowPipelineState;
extern NS::SharedPtr<MTL::ComputePipelineState> g_generateRowOffsetsPipelineState;
extern NS::SharedPtr<MTL::ComputePipelineState> g_writeAlphaDataPipelineState;
extern NS::SharedPtr<MTL::ComputePipelineState> g_writeRowDataPipelineState;
extern NS::SharedPtr<MTL::ComputePipelineState> g_writeChromaDataPipelineState;

extern NS::SharedPtr<MTL::ComputePipelineState> g_readBitfieldPipelineState;
extern NS::SharedPtr<MTL::ComputePipelineState> g_decodeLumaNoAlphaPipelineState;
extern NS::SharedPtr<MTL::ComputePipelineState> g_decodeLumaAlphaPipelineState;

// Set once the device and all twelve pipeline states exist; the objects above may be read only by
// a thread that has seen it set (or was handed over by one that has).
extern std::atomic<bool> g_bStaticInitialized;

// Makes the shared objects unless they exist and answers whether they do. A caller that finds the
// making in progress on another thread waits for it. Throws std::runtime_error "No Metal devices
// found on this system"; a library or pipeline failure is logged and answers false, and the next
// call tries everything again.
bool initializeProcessPipelines();

// Records a dispatch of the encoder's pipeline over a grid of threadgroups.
inline void dispatchGrid(MTL::ComputeCommandEncoder& encoder, const kernels::Dispatch& grid)
{
    const auto size = [](metal::uint3 value) { return MTL::Size(value.x, value.y, value.z); };
    encoder.dispatchThreadgroups(size(grid.threadgroups), size(grid.threadsPerThreadgroup));
}

} // namespace tessaro
