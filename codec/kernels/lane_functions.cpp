/*
 * Chooses, once per process, which table of lane functions the kernels call. It takes the AVX2
 * table where the CPU reports AVX2, and the baseline table otherwise or when TESSARO_CPU equals
 * the baseline table's name.
 */
#include "codec/kernels/lane_functions.h"

#include <cstdlib>
#include <cstring>

namespace tessaro::kernels {

constinit const LaneFunctions kBaselineLanes{"baseline", &encodeLumaLanesBaseline, &encodeChromaCellsBaseline};
constinit const LaneFunctions kAvx2Lanes{"avx2", &encodeLumaLanesAvx2, &encodeChromaCellsAvx2};

bool machineRunsAvx2()
{
    __builtin_cpu_init();  // in case the first caller runs before the runtime's own start-up did it
    return __builtin_cpu_supports("avx2") != 0;
}

const LaneFunctions& chooseLaneFunctions(const char* cpu, bool avx2)
{
    const bool forcedPlain = cpu && std::strcmp(cpu, kBaselineLanes.name) == 0;
    return avx2 && !forcedPlain ? kAvx2Lanes : kBaselineLanes;
}

const LaneFunctions& laneFunctions()
{
    // As a function-local static, the environment and CPU are queried only on the first call, and
    // that initialisation is thread-safe.
    static const LaneFunctions& chosen = chooseLaneFunctions(std::getenv("TESSARO_CPU"), machineRunsAvx2());
    return chosen;
}

} // namespace tessaro::kernels
