#include "codec/jobs/coded_picture_size.h"

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/lzf/lzf_decompress.h"

#include <lz4.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tessaro {

namespace {

constexpr uint32_t kHeaderBytes = 4 * kHeaderWords;
// The most bytes one LZF instruction writes: a back reference of 7 + 255 + 2 bytes.
constexpr uint32_t kLongestLzfRun = 264;

[[noreturn]] void badFrame(const char* what)
{
    throw std::runtime_error(std::string("bad frame - ") + what);
}

// The bytes of the coded frame up to the end of its header, or fewer when the payload holds fewer
// (a negative count for a damaged one).
int64_t unpackHeader(const EncodedFrameHeader& header, const uint8_t* payload,
                     std::array<uint8_t, kHeaderBytes + kLongestLzfRun>& out)
{
    switch (header.packingKind) {
    case kPackingLZ4:
        if (header.packedSize > INT_MAX)
            return -1;
        return LZ4_decompress_safe_partial(reinterpret_cast<const char*>(payload), reinterpret_cast<char*>(out.data()),
                                           int(header.packedSize), int(kHeaderBytes), int(kHeaderBytes));
    case kPackingStored: {
        const uint32_t count = std::min(header.packedSize, kHeaderBytes);
        std::memcpy(out.data(), payload, count);
        return count;
    }
    case kPackingLZF: {
        // LZF cannot stop part way: it is given room for the header and one more instruction.
        // Running out of that room means the header's bytes were all written, since no instruction
        // writes more than kLongestLzfRun bytes.
        const auto room = unsigned(std::min<uint64_t>(header.unpackedSize, out.size()));
        errno = 0;
        const unsigned written = LZFDecompress(payload, header.packedSize, out.data(), room);
        if (written == 0 && errno == E2BIG && room == out.size())
            return kHeaderBytes;
        return written;
    }
    default:
        return 0;
    }
}

uint32_t headerWord(const std::array<uint8_t, kHeaderBytes + kLongestLzfRun>& bytes, CodedFrameHeaderWord word)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + 4 * size_t(word), 4);
    return value;
}

// What the coded frame's header says, or why it says nothing: the failure text of codedPictureSize.
struct HeaderPeek {
    PictureSize size{};
    const char* failure = nullptr;
};

HeaderPeek peekHeader(const EncodedFrameHeader& header, const uint8_t* payload)
{
    if (header.unpackedSize < kHeaderBytes)
        return {{}, "size check did not match"};
    std::array<uint8_t, kHeaderBytes + kLongestLzfRun> coded{};
    if (unpackHeader(header, payload, coded) < int64_t(kHeaderBytes))
        return {{}, "decompressed size does not match the QVX decompressed size"};
    if (headerWord(coded, kHeaderCodedBytes) != header.unpackedSize)
        return {{}, "size check did not match"};
    return {PictureSize{headerWord(coded, kHeaderWidth), headerWord(coded, kHeaderHeight)}, nullptr};
}

} // namespace

EncodedFrameHeader checkedPackedHeader(const std::vector<uint8_t>& sample)
{
    if (sample.size() < kEncodedFrameHeaderBytes)
        badFrame("too small");
    const EncodedFrameHeader header = readEncodedFrameHeader(sample.data());
    if (header.packedSize > sample.size() - kEncodedFrameHeaderBytes)
        badFrame("stored compressed size too small");
    if (header.magic != kEncodedFrameMagic)
        badFrame("format not QVX1");
    return header;
}

PictureSize codedPictureSize(const std::vector<uint8_t>& sample)
{
    const HeaderPeek peek = peekHeader(checkedPackedHeader(sample), sample.data() + kEncodedFrameHeaderBytes);
    if (peek.failure)
        badFrame(peek.failure);
    return peek.size;
}

std::optional<PictureSize> peekCodedPictureSize(const EncodedFrameHeader& header, const uint8_t* payload)
{
    const HeaderPeek peek = peekHeader(header, payload);
    if (peek.failure)
        return std::nullopt;
    return peek.size;
}

} // namespace tessaro
