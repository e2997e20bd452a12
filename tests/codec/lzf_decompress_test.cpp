/*
 * Checks LZFDecompress against hand-made token streams with their exact output or errno, against
 * streams made by liblzf's compressor and decoded by liblzf as well, and against damaged streams
 * with random output room; MemCopy is checked for its byte order. In each decode the room passed
 * is the limit, and no byte past it may change.
 */
#include "codec/lzf/lzf_decompress.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <vector>

extern "C" {
#include <lzf.h>
}

namespace {

using Bytes = std::vector<uint8_t>;

struct Case {
    const char* what;
    Bytes input;
    unsigned room;
    Bytes expected;  // when the decode succeeds
    int error;       // 0 for success
};

TEST(LZFDecompress, TokensAndErrorsInTheirOrder)
{
    Bytes e0(264, 'z');
    // The streams follow the LZF token form: a control byte below 0x20 starts a literal of that
    // value plus one bytes; otherwise its top three bits are the length less two, with 7 calling
    // for an extra length byte, and its low five bits with the next byte are the distance less
    // one. So 0x20 0x00 copies three bytes from one back, and 0xE0 0xFF 0x00 copies 7 + 255 + 2 =
    // 264.
    const Case cases[] = {
        {"literal run", {0x02, 'a', 'b', 'c'}, 16, {'a', 'b', 'c'}, 0},
        {"distance 1 repeats", {0x00, 'a', 0x20, 0x00}, 16, {'a', 'a', 'a', 'a'}, 0},
        {"exactly full output", {0x00, 'a', 0x20, 0x00}, 4, {'a', 'a', 'a', 'a'}, 0},
        {"output too small", {0x00, 'a', 0x20, 0x00}, 3, {}, E2BIG},
        {"reference before any output", {0x20, 0x00}, 16, {}, EINVAL},
        {"literal cut short", {0x05, 'a'}, 16, {}, EINVAL},
        {"literal cut short and too long", {0x05, 'a'}, 2, {}, E2BIG},
        {"ends after control byte", {0x00, 'a', 0x20}, 16, {}, EINVAL},
        {"ends after extra length byte", {0x00, 'a', 0xE0, 0x01}, 64, {}, EINVAL},
        {"missing offset byte beats too long", {0x00, 'a', 0x20}, 1, {}, EINVAL},
        {"longest reference", {0x00, 'z', 0xE0, 0xFF, 0x00}, 300, Bytes(265, 'z'), 0},
        {"reference just inside the output", {0x01, 'a', 'b', 0x20, 0x01}, 16, {'a', 'b', 'a', 'b', 'a'}, 0},
        {"reference one before the output", {0x01, 'a', 'b', 0x20, 0x02}, 16, {}, EINVAL},
        {"empty input", {}, 16, {}, 0},
    };
    for (const auto& c : cases) {
        // Eight guard bytes of 0xEE follow the room and are checked after each call.
        Bytes out(c.room + 8, 0xEE);
        // Cleared so that an errno left by earlier code cannot pass a failing case.
        errno = 0;
        const unsigned written = LZFDecompress(c.input.data(), unsigned(c.input.size()), out.data(), c.room);
        if (c.error == 0) {
            EXPECT_EQ(written, c.expected.size()) << c.what;
            EXPECT_EQ(Bytes(out.begin(), out.begin() + written), c.expected) << c.what;
        } else {
            EXPECT_EQ(written, 0u) << c.what;
            EXPECT_EQ(errno, c.error) << c.what;
        }
        for (size_t i = c.room; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << c.what << ": wrote past the output";
    }
}

// Inputs made by liblzf's own compressor decode to the original, and agree with its decompressor.
TEST(LZFDecompress, ReadsWhatLiblzfWrites)
{
    std::mt19937 random(7);
    // 31 and 32 sit on either side of the longest literal run, 32 bytes.
    for (size_t size : {1u, 31u, 32u, 1000u, 70000u}) {
        Bytes original(size);
        for (size_t i = 0; i < size; ++i)
            original[i] = (i % 97 < 60) ? uint8_t(i / 13) : uint8_t(random());
        // Room for output larger than the input, as incompressible stretches give.
        Bytes packed(size + size / 16 + 64);
        const unsigned packedSize =
            lzf_compress(original.data(), unsigned(size), packed.data(), unsigned(packed.size()));
        ASSERT_GT(packedSize, 0u);

        Bytes ours(size);
        ASSERT_EQ(LZFDecompress(packed.data(), packedSize, ours.data(), unsigned(size)), size);
        EXPECT_EQ(ours, original);

        Bytes theirs(size);
        ASSERT_EQ(lzf_decompress(packed.data(), packedSize, theirs.data(), unsigned(size)), size);
        EXPECT_EQ(theirs, ours);
    }
}

TEST(LZFDecompress, DamagedInputNeverWritesOutsideTheOutput)
{
    std::mt19937 random(11);
    Bytes original(4096);
    for (size_t i = 0; i < original.size(); ++i)
        original[i] = uint8_t((i * 7) % 31);
    Bytes packed(8192);
    const unsigned packedSize = lzf_compress(original.data(), 4096, packed.data(), 8192);
    ASSERT_GT(packedSize, 0u);
    // Each round changes three bytes, cuts the stream to any length down to zero and gives a room
    // of 0 to 4999 bytes.
    for (int round = 0; round < 2000; ++round) {
        Bytes damaged(packed.begin(), packed.begin() + packedSize);
        for (int flips = 0; flips < 3; ++flips)
            damaged[random() % damaged.size()] = uint8_t(random());
        damaged.resize(random() % (damaged.size() + 1));
        const unsigned room = unsigned(random() % 5000);
        Bytes out(room);  // exact size: ASan catches any write past it
        const unsigned written = LZFDecompress(damaged.data(), unsigned(damaged.size()), out.data(), room);
        EXPECT_LE(written, room);
    }
}

TEST(MemCopy, CopiesLowestAddressFirst)
{
    Bytes bytes = {1, 2, 3, 4, 5};
    // The destination starts one byte past the source, and a forward copy keeps re-reading the
    // byte it just wrote, as a distance-1 reference needs.
    EXPECT_EQ(MemCopy(bytes.data() + 1, bytes.data(), 3), 3u);
    EXPECT_EQ(bytes, (Bytes{1, 1, 1, 1, 5}));
}

} // namespace
