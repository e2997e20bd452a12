// The decode passes: recorded into the frame's command buffer over the coded frame in qvxBuffer,
// leaving the picture in _outputTexture.

#include "codec/processor/tessaro_processor_interface.h"

namespace tessaro {

// Not recorded yet: the decode kernels come with the frame decoding work, which fills in the
// bitfield pass and the luma-chroma pass here. Until then _outputTexture keeps what it holds.
void TessaroProcessorInterface::decodeTessaroFrameWithqvxBuffer(const MTL::Buffer*, MTL::CommandBuffer*) {}

} // namespace tessaro
