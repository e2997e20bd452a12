#pragma once

// Four single-precision lanes computed side by side, for kernels that run several invocations at
// once. Every operation acts on each lane alone, exactly as the scalar operation would (IEEE
// single precision, no contraction), so a lane's result is bit for bit the invocation's.

#include <cstdint>
#include <cstring>

namespace tessaro::kernels {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));

inline Float4 loadLanes(const float* at)
{
    Float4 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline void storeLanes(float* at, Float4 value) { std::memcpy(at, &value, sizeof value); }

inline Float4 splat(float value) { return Float4{value, value, value, value}; }

// rows[i][j] becomes rows[j][i].
inline void transposeLanes(Float4 (&rows)[4])
{
    const Float4 t0 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5);
    const Float4 t1 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5);
    const Float4 t2 = __builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7);
    const Float4 t3 = __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7);
    rows[0] = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    rows[1] = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    rows[2] = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    rows[3] = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

} // namespace tessaro::kernels
