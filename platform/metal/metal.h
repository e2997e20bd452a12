#pragma once

// The compute platform: devices, libraries and pipeline states, buffers and textures, command
// queues, command buffers and their encoders. Kernels see it through shading.h.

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
