/*
 * Runs a coded frame through the two decode kernels and keeps both textures for inspection.
 * decodeFrame derives the layout from the header and copies the words with any trailing words
 * appended. It binds one argument set shared by both dispatches, reads the luma bit rows into a
 * per-block texture, then decodes luma, chroma and, when the header shows alpha, alpha into an
 * RGBA16 output texture. DecodedFrame::pixel reads one texel of that output.
 */
#include "tests/codec/decode_chain.h"

#include "codec/kernels/decode_cb.h"
#include "codec/kernels/kernel_bindings.h"

#include <cstring>
#include <vector>

namespace codec_test {

using namespace tessaro;
using namespace tessaro::kernels;

std::array<uint16_t, 4> DecodedFrame::pixel(uint32_t x, uint32_t y) const
{
    std::array<uint16_t, 4> value{};
    // Each RGBA16Unorm texel is four 16-bit channels, 8 bytes, stored row after row with the
    // picture width as the stride.
    std::memcpy(value.data(), output.texels.data() + (size_t(y) * layout.width + x) * 8, 8);
    return value;
}

std::optional<DecodedFrame> decodeFrame(std::span<const uint32_t> words, const DecodeSettings& settings)
{
    // Missing header words read as 0, so a span shorter than the header gives width 0 and no
    // layout.
    const auto header = [&](uint32_t index) { return index < words.size() ? words[index] : 0u; };
    // Chroma data starts after the alpha pairs only when alpha exists, so differing offsets mark
    // an alpha frame.
    const bool hasAlpha = header(kHeaderChromaDataOffset) != header(kHeaderAlphaControlWordOffset);
    const auto layout = codedFrameLayout(header(kHeaderWidth), header(kHeaderHeight), hasAlpha);
    if (!layout || uint64_t(layout->width) * layout->height > settings.maxPixels)
        return std::nullopt;
    const CodedFrameLayout& l = *layout;

    std::vector<uint32_t> input(words.begin(), words.end());
    // Trailing words extend the buffer past the frame without changing the header.
    input.insert(input.end(), settings.trailingWords.begin(), settings.trailingWords.end());
    DecodedFrame frame;
    frame.layout = l;
    // Two 32-bit words per luma block, enough for its largest count of 64 bits.
    frame.bitfields = Texture(l.numBlocksX, l.numBlocksY, metal::PixelFormat::RG32Uint);
    frame.output = Texture(l.width, l.height, metal::PixelFormat::RGBA16Unorm);

    DecodeCB cb = makeDecodeCB(l);
    cb.OutputArrangement = settings.outputArrangement;
    metal::KernelArguments arguments;
    arguments.bytes[bindings::readBitfieldRowData::kDecodeParams] = &cb;
    arguments.bytesLength[bindings::readBitfieldRowData::kDecodeParams] = sizeof cb;
    arguments.buffers[bindings::readBitfieldRowData::kInputByteStream] = {
        reinterpret_cast<uint8_t*>(input.data()), input.size() * 4};
    arguments.textures[bindings::readBitfieldRowData::kBitfieldTexture] = frame.bitfields.view;
    const Dispatch first = dispatch::readBitfieldRowData(l);
    runDispatch(kernelNamed("CS_ReadBitfieldRowData"), arguments, first.threadgroups, first.threadsPerThreadgroup,
                settings.order);

    // The second kernel uses the same slots, so the arguments set for the first dispatch carry
    // over and only the output texture is added.
    static_assert(bindings::decodeLumaChromaBlocks::kDecodeParams == bindings::readBitfieldRowData::kDecodeParams &&
                  bindings::decodeLumaChromaBlocks::kInputByteStream ==
                      bindings::readBitfieldRowData::kInputByteStream &&
                  bindings::decodeLumaChromaBlocks::kBitfieldTexture ==
                      bindings::readBitfieldRowData::kBitfieldTexture);
    arguments.textures[bindings::decodeLumaChromaBlocks::kOutputTexture] = frame.output.view;
    Dispatch second = dispatch::decodeLumaChromaBlocks(l);
    if (settings.invocationByInvocation)
        second = {{2 * second.threadgroups.x, 2 * second.threadgroups.y, 1}, {4, 4, 1}};
    // This must run after the first dispatch, because it reads the bitfield texture that dispatch
    // wrote.
    runDispatch(kernelNamed(hasAlpha ? "CS_DecodeLumaChromaAlphaBlocks" : "CS_DecodeLumaChromaBlocks"), arguments,
                second.threadgroups, second.threadsPerThreadgroup, settings.order);
    return frame;
}

} // namespace codec_test
