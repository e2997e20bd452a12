#pragma once

// Test helpers for the codec jobs: pictures laid out in any host format, samples made through the
// registry's encoder, decoded pictures read back as unit-range channels, and packed frames taken
// apart and packed again in another kind.

#include "codec/jobs/packed_frame.h"
#include "codec_registration/codec_registry.h"
#include "tests/codec/encode_chain.h"

#include <array>
#include <cstdint>
#include <vector>

namespace codec_test {

// The six host formats, and the three a decoder writes.
constexpr std::array<unsigned, 6> kEncodeHostFormats = {0x10201, 0x10202, 0x10204, 0x20101, 0x20102, 0x20104};
constexpr std::array<unsigned, 3> kDecodeHostFormats = {0x10201, 0x10202, 0x10204};

// A host frame: rows in the host's order and channel layout, with a few spare bytes per row.
struct HostFrame {
    std::vector<uint8_t> bytes;
    size_t rowBytes = 0;
};

// The 8-bit picture in a host format. Each channel k stands for k/255: 16-bit hosts get the
// nearest of 0 to 32768, float hosts (k + 0.25)/255, which the codec's 8-bit input reads as k.
HostFrame hostFrameOf(const Picture& picture, unsigned format);

// A host frame of the given format, zeroed, with a few spare bytes per row.
HostFrame emptyHostFrame(uint32_t width, uint32_t height, unsigned format);

// R, G, B, A of every pixel of a host frame in unit range, top row first.
std::vector<std::array<double, 4>> unitPixels(const HostFrame& frame, uint32_t width, uint32_t height,
                                              unsigned format);
// The same of an 8-bit picture.
std::vector<std::array<double, 4>> unitPixels(const Picture& picture);

EncoderPtr makeEncoder(uint32_t width, uint32_t height, unsigned format, int quality, CodecAlpha alpha);
DecoderPtr makeDecoder(uint32_t width, uint32_t height, unsigned format);

// Hands the picture, laid out in hostFormat, to the job with formatArgument (0: the encoder's own
// format).
void copyIn(EncoderJob& job, const Picture& picture, unsigned hostFormat, unsigned formatArgument = 0);
// One sample of the picture made by an encoder job, the picture laid out in hostFormat and handed
// over with formatArgument (0: the encoder's own format).
std::vector<uint8_t> encodeSample(EncoderJob& job, const Picture& picture, unsigned hostFormat,
                                  unsigned formatArgument = 0);
// The same through a new encoder of the registry.
std::vector<uint8_t> encodeSample(const Picture& picture, unsigned hostFormat = 0x20101, int quality = 4,
                                  CodecAlpha alpha = kCodecAlphaPresent);

// Decodes the sample and copies the picture out in the decoder's format.
std::vector<std::array<double, 4>> decodeSample(DecoderJob& job, std::vector<uint8_t> sample, uint32_t width,
                                                uint32_t height, unsigned format);

// Peak signal to noise ratio, in dB, of channels first to last (0 R, 3 A) against a unit-range peak.
double psnr(const std::vector<std::array<double, 4>>& reference, const std::vector<std::array<double, 4>>& decoded,
            int first = 0, int last = 2);

// The coded frame inside an LZ4 sample, and a sample of a coded frame packed as kind says (LZF by
// liblzf's compressor). The header's sizes are those of the payload made.
std::vector<uint8_t> codedFrameOf(const std::vector<uint8_t>& sample);
std::vector<uint8_t> packSample(const std::vector<uint8_t>& coded, tessaro::PackingKind kind);

// The sample with the header field at byte offset (0, 4, 8, 12) replaced.
std::vector<uint8_t> withHeaderWord(std::vector<uint8_t> sample, size_t offset, uint32_t value);

uint32_t codedWord(const std::vector<uint8_t>& coded, uint32_t index);
void setCodedWord(std::vector<uint8_t>& coded, uint32_t index, uint32_t value);

} // namespace codec_test
