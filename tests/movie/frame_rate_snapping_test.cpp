/*
 * Checks SimplifyAndSnapToMpegFrameRate against tables of input rates and the exact rational each
 * must come back as. The cases cover reduced fractions, rates near a standard rate that are
 * replaced by it, zero and negative terms, and terms at the edge of 64 bits. Every case runs
 * through expectSnaps, which prints the input and the result on a mismatch.
 */
#include "movie/frame_rate_snapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

struct SnapCase {
    Rational rate;
    Rational expected;
};

// EXPECT_EQ rather than ASSERT lets every case in a table run even after one fails; this needs
// Rational to have operator== and stream output.
void expectSnaps(std::initializer_list<SnapCase> cases)
{
    for (const SnapCase& c : cases) {
        const Rational result = SimplifyAndSnapToMpegFrameRate(c.rate);
        EXPECT_EQ(result, c.expected) << c.rate << " gave " << result;
    }
}

TEST(SimplifyAndSnapToMpegFrameRate, ReducesAndSnapsToStandardRates)
{
    expectSnaps({
        {{30000, 1001}, {30000, 1001}},
        {{60000, 2002}, {30000, 1001}},
        {{2997, 100}, {30000, 1001}},
        {{23976, 1000}, {24000, 1001}},
        {{47952, 1000}, {48000, 1001}},
        {{24, 1}, {24, 1}},  // 24000/1001 is 0.1 % away and comes first
        {{48, 1}, {48, 1}},
        {{50, 2}, {25, 1}},
        {{15, 1}, {15, 1}},
        {{5994, 100}, {60000, 1001}},
        {{12, 1}, {12, 1}},
        {{7, 1}, {7, 1}},
        {{0, 1}, {0, 1}},
        {{0, 5}, {0, 1}},
        {{1, 0}, {1, 0}},
        {{7, 0}, {1, 0}},
        {{-30, -1}, {30, 1}},
        {{-30, 1}, {-30, 1}},
        {{-60, 2}, {-30, 1}},
        // Inclusive tolerance of 0.01 %: 25.0025 passes, 25.0026 does not.
        {{250025, 10000}, {25, 1}},
        {{250026, 10000}, {125013, 5000}},
    });
}

// Reduction and the comparison with the table must not overflow here; for example 30·2^57+1 over
// 2^57 cannot be reduced, yet it lies within the tolerance of 30 and comes back as 30/1.
TEST(SimplifyAndSnapToMpegFrameRate, ExtremeTermsDoNotFault)
{
    // Products with the table's terms exceed 64 bits, and |INT64_MIN| has no 64-bit magnitude.
    expectSnaps({
        {{0, 0}, {0, 0}},
        {{INT64_MAX, 1}, {INT64_MAX, 1}},
        {{INT64_MAX, INT64_MAX}, {1, 1}},
        {{INT64_MIN, 1}, {INT64_MIN, 1}},
        {{INT64_MIN, 0}, {-1, 0}},
        {{INT64_MIN, INT64_MIN}, {-1, -1}},
        {{INT64_MIN, 2}, {INT64_MIN / 2, 1}},
        {{1, INT64_MIN}, {1, INT64_MIN}},
        {{30 * (int64_t(1) << 57) + 1, int64_t(1) << 57}, {30, 1}},  // irreducible, close to 30
    });
}

} // namespace
