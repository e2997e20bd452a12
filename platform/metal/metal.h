#pragma once

// The compute platform: devices, libraries and pipeline states, buffers and textures, command
// queues, command buffers and their encoders. Kernels see it through shading.h.
//
// Objects are reference counted; every call that makes an object returns an NS::SharedPtr that
// holds it, and objects may be released on any thread. A frame, in short:
//
//   NS::SharedPtr<MTL::Device> device = MTL::CreateSystemDefaultDevice();
//   NS::SharedPtr<NS::Error> error;
//   NS::SharedPtr<MTL::Library> library = device->newLibrary(kernelTable, &error);
//   NS::SharedPtr<MTL::Function> function = library->newFunction("CS_Kernel");
//   NS::SharedPtr<MTL::ComputePipelineState> pipeline = device->newComputePipelineState(function.get(), &error);
//   NS::SharedPtr<MTL::CommandQueue> queue = device->newCommandQueue();
//   MTL::TextureDescriptor descriptor;  // then setWidth, setHeight, setPixelFormat, setStorageMode...
//   NS::SharedPtr<MTL::Texture> texture = device->newTexture(&descriptor);
//   NS::SharedPtr<MTL::Buffer> buffer = device->newBuffer(length, MTL::ResourceStorageModeManaged);
//
//   NS::SharedPtr<MTL::CommandBuffer> commandBuffer = queue->commandBuffer();
//   NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder(MTL::DispatchTypeSerial);
//   encoder->setComputePipelineState(pipeline.get());
//   encoder->setBytes(&record, sizeof record, 0);
//   encoder->setTexture(texture.get(), 0);
//   encoder->setBuffer(buffer.get(), 0, 10);
//   encoder->dispatchThreadgroups(MTL::Size(groupsX, groupsY, 1), MTL::Size(8, 8, 1));
//   encoder->endEncoding();
//   commandBuffer->addCompletedHandler([&](MTL::CommandBuffer*) { /* read results, signal */ });
//   commandBuffer->commit();  // then wait for the handler's signal, or waitUntilCompleted()

#include "platform/metal/blit_command_encoder.h"
#include "platform/metal/buffer.h"
#include "platform/metal/command_buffer.h"
#include "platform/metal/command_queue.h"
#include "platform/metal/compute_command_encoder.h"
#include "platform/metal/device.h"
#include "platform/metal/library.h"
#include "platform/metal/ns_error.h"
#include "platform/metal/ns_object.h"
#include "platform/metal/shading.h"
#include "platform/metal/texture.h"
