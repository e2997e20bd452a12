/*
 * Helpers behind the codec job tests: they lay an 8-bit picture out in a host format's bytes and
 * read host frames back as unit-range channels, build encoders and decoders through the registry,
 * push a picture through an encoder job and a sample through a decoder job, score the result by
 * PSNR, and unpack and repack a sample's payload. A format word carries the host in its top 16
 * bits (isPremiere when that is 1) and the channel size in bytes in its low byte. Writing and
 * reading both go through hostChannelOffset, so the two layouts always agree.
 */
#include "tests/codec/codec_jobs_support.h"

#include <lz4.h>
#include <lzf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace codec_test {

namespace {

// Padding added to every row, so rowBytes differs from the packed row size and a job must step
// rows by the stride it is given.
constexpr size_t kSpareRowBytes = 16;

bool isPremiere(unsigned format) { return (format >> 16) == 1; }

size_t channelBytes(unsigned format)
{
    // The low byte is the channel size: 0x10202 gives 2. Any other size throws, so every helper
    // below refuses an unknown format.
    const size_t bytes = format & 0xFF;
    if (bytes != 1 && bytes != 2 && bytes != 4)
        throw std::invalid_argument("not a host format");
    return bytes;
}

// Host channel order: Premiere B, G, R, A; After Effects A, R, G, B. Entry c is the host channel
// holding R, G, B, A channel c.
std::array<int, 4> hostChannelOf(unsigned format)
{
    // For an isPremiere format, R sits in host channel 2 (B, G, R, A order). For the others, R
    // sits in host channel 1, after A.
    return isPremiere(format) ? std::array<int, 4>{2, 1, 0, 3} : std::array<int, 4>{1, 2, 3, 0};
}

// Byte offset of channel c (R, G, B, A) of pixel (x, y), y counted from the top.
size_t hostChannelOffset(const HostFrame& frame, uint32_t height, unsigned format, uint32_t x, uint32_t y, int c)
{
    // isPremiere rows run bottom up, so with height 64, y 0 maps to row 63.
    const uint32_t row = isPremiere(format) ? height - 1 - y : y;
    // For example, format 0x10202 with x 3 and c 0 (R in host channel 2) gives (3*4 + 2) * 2 = 28
    // bytes into the row.
    return row * frame.rowBytes + (size_t(x) * 4 + size_t(hostChannelOf(format)[size_t(c)])) * channelBytes(format);
}

} // namespace

HostFrame emptyHostFrame(uint32_t width, uint32_t height, unsigned format)
{
    HostFrame frame;
    // For example, width 96 in format 0x10204 gives 96*4*4 + 16 = 1552 bytes per row.
    frame.rowBytes = size_t(width) * 4 * channelBytes(format) + kSpareRowBytes;
    frame.bytes.assign(frame.rowBytes * height, 0);
    return frame;
}

HostFrame hostFrameOf(const Picture& picture, unsigned format)
{
    HostFrame frame = emptyHostFrame(picture.width, picture.height, format);
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const unsigned k = picture.pixel(x, y)[size_t(c)];
                uint8_t* channel = frame.bytes.data() + hostChannelOffset(frame, picture.height, format, x, y, c);
                switch (channelBytes(format)) {
                case 1: *channel = uint8_t(k); break;
                case 2: {
                    // 16-bit channels span 0 to 32768: k 255 gives 32768, and k 128 gives
                    // lround(16448.25) = 16448.
                    const auto value = uint16_t(std::lround(k * 32768.0 / 255.0));
                    std::memcpy(channel, &value, 2);
                    break;
                }
                default: {
                    // The quarter step moves a float off the bucket edge: k 0 is stored as
                    // 0.25/255, not 0.
                    const float value = float((k + 0.25) / 255.0);
                    std::memcpy(channel, &value, 4);
                }
                }
            }
    return frame;
}

std::vector<std::array<double, 4>> unitPixels(const HostFrame& frame, uint32_t width, uint32_t height,
                                              unsigned format)
{
    std::vector<std::array<double, 4>> pixels(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                const uint8_t* channel = frame.bytes.data() + hostChannelOffset(frame, height, format, x, y, c);
                double value = 0;
                switch (channelBytes(format)) {
                case 1: value = *channel / 255.0; break;
                case 2: {
                    uint16_t v;
                    std::memcpy(&v, channel, 2);
                    // Dividing by 32768 matches the scale hostFrameOf writes, so 32768 reads back
                    // as exactly 1.0.
                    value = v / 32768.0;
                    break;
                }
                default: {
                    float v;
                    std::memcpy(&v, channel, 4);
                    value = v;
                }
                }
                // The result is top row first whatever the host's row order, since
                // hostChannelOffset has already flipped the rows.
                pixels[size_t(y) * width + x][size_t(c)] = value;
            }
    return pixels;
}

std::vector<std::array<double, 4>> unitPixels(const Picture& picture)
{
    std::vector<std::array<double, 4>> pixels(size_t(picture.width) * picture.height);
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            for (int c = 0; c < 4; ++c)
                pixels[size_t(y) * picture.width + x][size_t(c)] = picture.pixel(x, y)[size_t(c)] / 255.0;
    return pixels;
}

EncoderPtr makeEncoder(uint32_t width, uint32_t height, unsigned format, int quality, CodecAlpha alpha)
{
    const auto& details = CodecRegistry::details();
    // Only size, format, alpha and quality come from the caller; every other parameter is fixed,
    // so the tests' encoders differ only in those.
    return CodecRegistry::codec()->encoderFactory(std::make_unique<EncoderParametersBase>(
        FrameDef(int(width), int(height), format), alpha, details.fourCC, false, std::array<uint32_t, 2>{1, 1},
        quality));
}

DecoderPtr makeDecoder(uint32_t width, uint32_t height, unsigned format)
{
    return CodecRegistry::codec()->decoderFactory(
        std::make_unique<DecoderParametersBase>(FrameDef(int(width), int(height), format)));
}

void copyIn(EncoderJob& job, const Picture& picture, unsigned hostFormat, unsigned formatArgument)
{
    const HostFrame frame = hostFrameOf(picture, hostFormat);
    // The job is handed the frame's own stride, padding included, not width times pixel size.
    job.copyExternalToLocal(frame.bytes.data(), frame.rowBytes, formatArgument);
}

std::vector<uint8_t> encodeSample(EncoderJob& job, const Picture& picture, unsigned hostFormat, unsigned formatArgument)
{
    copyIn(job, picture, hostFormat, formatArgument);
    EncodeOutput out;
    job.encode(out);
    return out.bytes;
}

std::vector<uint8_t> encodeSample(const Picture& picture, unsigned hostFormat, int quality, CodecAlpha alpha)
{
    const EncoderPtr encoder = makeEncoder(picture.width, picture.height, hostFormat, quality, alpha);
    // The job is created and used within this call, while its encoder still exists.
    return encodeSample(*encoder->create(), picture, hostFormat);
}

std::vector<std::array<double, 4>> decodeSample(DecoderJob& job, std::vector<uint8_t> sample, uint32_t width,
                                                uint32_t height, unsigned format)
{
    // The output frame starts zeroed, so any bytes the job leaves unwritten read back as 0.
    job.decode(sample);
    HostFrame out = emptyHostFrame(width, height, format);
    job.copyLocalToExternal(out.bytes.data(), out.rowBytes);
    return unitPixels(out, width, height, format);
}

double psnr(const std::vector<std::array<double, 4>>& reference, const std::vector<std::array<double, 4>>& decoded,
            int first, int last)
{
    // An empty pair is refused because the mean below would divide by zero.
    if (reference.size() != decoded.size() || reference.empty())
        throw std::invalid_argument("psnr: pictures of different sizes");
    double sum = 0;
    for (size_t i = 0; i < reference.size(); ++i)
        for (int c = first; c <= last; ++c) {
            const double difference = reference[i][size_t(c)] - decoded[i][size_t(c)];
            sum += difference * difference;
        }
    // The mean runs over pixels times channels: the default first 0 and last 2 counts three
    // channels per pixel.
    const double mse = sum / (double(reference.size()) * (last - first + 1));
    // Identical pictures give the 99 dB cap rather than infinity, and any larger result is capped
    // too. An mse of 1e-4 gives 40 dB.
    return mse == 0 ? 99.0 : std::min(99.0, 10.0 * std::log10(1.0 / mse));
}

std::vector<uint8_t> codedFrameOf(const std::vector<uint8_t>& sample)
{
    const tessaro::EncodedFrameHeader header = tessaro::readEncodedFrameHeader(sample.data());
    // The buffer is sized from the header, and LZ4 must fill it exactly, so an LZF or stored
    // payload, or a truncated one, throws.
    std::vector<uint8_t> coded(header.unpackedSize);
    const int unpacked =
        LZ4_decompress_safe(reinterpret_cast<const char*>(sample.data() + tessaro::kEncodedFrameHeaderBytes),
                            reinterpret_cast<char*>(coded.data()), int(header.packedSize), int(coded.size()));
    if (unpacked != int(coded.size()))
        throw std::runtime_error("codedFrameOf: not an LZ4 sample");
    return coded;
}

std::vector<uint8_t> packSample(const std::vector<uint8_t>& coded, tessaro::PackingKind kind)
{
    using namespace tessaro;
    // The payload room is twice the coded size plus 64, well above what LZ4 needs in its worst
    // case and what a stored copy needs. A packer that finds no room returns 0, which the check
    // below turns into a throw.
    std::vector<uint8_t> sample(kEncodedFrameHeaderBytes + 2 * coded.size() + 64);
    uint8_t* payload = sample.data() + kEncodedFrameHeaderBytes;
    const unsigned room = unsigned(sample.size() - kEncodedFrameHeaderBytes);
    size_t packed = 0;
    switch (kind) {
    case kPackingLZF: packed = lzf_compress(coded.data(), unsigned(coded.size()), payload, room); break;
    case kPackingLZ4:
        packed = size_t(LZ4_compress_default(reinterpret_cast<const char*>(coded.data()),
                                             reinterpret_cast<char*>(payload), int(coded.size()), int(room)));
        break;
    case kPackingStored:
        std::copy(coded.begin(), coded.end(), payload);
        packed = coded.size();
        break;
    }
    // An empty coded frame also gives 0, even when stored, so it throws as well.
    if (packed == 0)
        throw std::runtime_error("packSample: the packer failed");
    EncodedFrameHeader header;
    header.unpackedSize = uint32_t(coded.size());
    header.packedSize = uint32_t(packed);
    header.packingKind = kind;
    writeEncodedFrameHeader(header, sample.data());
    // The sample is trimmed to the header plus the payload, so its size is the header bytes plus
    // packedSize.
    sample.resize(kEncodedFrameHeaderBytes + packed);
    return sample;
}

std::vector<uint8_t> withHeaderWord(std::vector<uint8_t> sample, size_t offset, uint32_t value)
{
    // There is no bounds check: offset + 4 must lie within the sample.
    std::memcpy(sample.data() + offset, &value, 4);
    return sample;
}

uint32_t codedWord(const std::vector<uint8_t>& coded, uint32_t index)
{
    uint32_t word = 0;
    // The index counts 4-byte words, so index 3 is bytes 12 to 15, read in host byte order.
    std::memcpy(&word, coded.data() + 4 * size_t(index), 4);
    return word;
}

void setCodedWord(std::vector<uint8_t>& coded, uint32_t index, uint32_t value)
{
    std::memcpy(coded.data() + 4 * size_t(index), &value, 4);
}

} // namespace codec_test
