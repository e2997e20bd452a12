#include "codec/kernels/lane_functions.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv)
{
    // FFmpeg warns on every open that it has no decoder for the codec's samples; that is expected.
    av_log_set_level(AV_LOG_ERROR);
    benchmark::Initialize(&argc, argv);
    // Which build of the kernels' lane functions the figures are of (TESSARO_CPU=baseline: the plain one).
    benchmark::AddCustomContext("lane functions", tessaro::kernels::laneFunctions().name);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
