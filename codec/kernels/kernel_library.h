#pragma once

// The codec's compute kernels, found by name: each entry runs every invocation of one threadgroup
// with the arguments bound to its dispatch (bindings and grids in kernel_bindings.h).

#include "platform/metal/shading.h"

#include <span>

namespace tessaro {

std::span<const metal::KernelLibraryEntry> tessaroKernelLibrary();

} // namespace tessaro
