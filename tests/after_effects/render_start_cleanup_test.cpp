// Starts that fail, with the module's code in this process so that the codec registry and FFmpeg's
// allocations can be made to fail. The codec's refusal comes before the file is opened, so an older
// movie at the path is kept whole and no new file is made; a movie writer that cannot be made comes
// after the open, and the half-made file is removed. Either way no stream is left open.

#include "codec_registration/codec_registry.h"
#include "hosts/after_effects/after_effects_host.h"
#include "hosts/after_effects/output_module.h"
#include "hosts/after_effects/project.h"
#include "tests/after_effects/in_process_module.h"
#include "tests/support/plugin_log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/mem.h>
}

#include <sys/stat.h>

#include <climits>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

size_t openDescriptors()
{
    const std::filesystem::directory_iterator descriptors("/proc/self/fd");
    return size_t(std::distance(begin(descriptors), end(descriptors)));
}

TEST(StartRefusedByTheCodec, TouchesNoFileAndLeavesNoStream)
{
    ae_host::AfterEffectsHost host;
    ASSERT_EQ(host.registerPlugin(ae_test::registerModuleInProcess), A_Err_NONE);
    ae_host::OutputModule module(host);
    ae_host::Project project(host, module);
    CodecRegistry::codec()->encoderFactory = [](std::unique_ptr<EncoderParametersBase>) -> EncoderPtr {
        throw std::runtime_error("no encoder here");
    };
    test_support::TempDir dir;
    test_support::writeFile(dir / "existing.mov", "an older movie");
    const struct {
        const char* what;
        std::filesystem::path path;
        bool exists;
    } cases[] = {
        {"a new file", dir / "new.mov", false},
        {"an older movie", dir / "existing.mov", true},
        {"a device", "/dev/null", true},
    };
    for (const auto& failing : cases) {
        ae_host::OutputSpecSettings settings;
        settings.path = failing.path.u16string();
        AEIO_OutSpecH spec = nullptr;
        A_Boolean interacted = 0;
        ASSERT_EQ(project.addOutputModule(settings, &spec, &interacted), A_Err_NONE);
        const size_t descriptors = openDescriptors();
        EXPECT_EQ(module.startAdding(spec), A_Err_PARAMETER) << failing.what;
        EXPECT_EQ(openDescriptors(), descriptors) << failing.what;
        EXPECT_EQ(std::filesystem::exists(failing.path), failing.exists) << failing.what;
    }
    EXPECT_EQ(test_support::readFile(dir / "existing.mov"), "an older movie");
    struct stat device {};
    ASSERT_EQ(stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));

    EXPECT_EQ(project.close(), A_Err_NONE);
    EXPECT_EQ(host.shutDown(), A_Err_NONE);
    EXPECT_EQ(host.leftovers(), std::vector<std::string>{});
}

// FFmpeg refuses every allocation larger than `bytes` while this lives.
class FfmpegAllocationLimit {
public:
    explicit FfmpegAllocationLimit(size_t bytes) { av_max_alloc(bytes); }
    ~FfmpegAllocationLimit() { av_max_alloc(INT_MAX); }
    FfmpegAllocationLimit(const FfmpegAllocationLimit&) = delete;
    FfmpegAllocationLimit& operator=(const FfmpegAllocationLimit&) = delete;
};

// The movie writer's 2 MiB buffer cannot be had, once the file is open: what the open made or
// emptied is removed, unless it is no regular file.
TEST(StartFailingAfterTheOpen, LeavesNoFileAndNoStream)
{
    const test_support::PluginLog log;
    ae_host::AfterEffectsHost host;
    ASSERT_EQ(host.registerPlugin(ae_test::registerModuleInProcess), A_Err_NONE);
    ae_host::OutputModule module(host);
    ae_host::Project project(host, module);
    test_support::TempDir dir;
    test_support::writeFile(dir / "existing.mov", "an older movie");
    const struct {
        const char* what;
        std::filesystem::path path;
        bool removed;
    } cases[] = {
        {"a new file", dir / "new.mov", true},
        {"a file it replaced", dir / "existing.mov", true},
        {"a device", "/dev/null", false},
    };
    for (const auto& failing : cases) {
        ae_host::OutputSpecSettings settings;
        settings.path = failing.path.u16string();
        AEIO_OutSpecH spec = nullptr;
        A_Boolean interacted = 0;
        ASSERT_EQ(project.addOutputModule(settings, &spec, &interacted), A_Err_NONE);
        // The log file is open once a line is in it: its descriptor is not the start's.
        log.waitFor("DEBUG: AEIO_InitOutputSpec\n");
        const size_t descriptors = openDescriptors();
        {
            const FfmpegAllocationLimit limit(1 << 20);
            EXPECT_EQ(module.startAdding(spec), A_Err_PARAMETER) << failing.what;
        }
        EXPECT_EQ(openDescriptors(), descriptors) << failing.what;
        EXPECT_EQ(std::filesystem::exists(failing.path), !failing.removed) << failing.what;
        // The start failed where the writer was being made, after the file was opened.
        log.waitFor("AEIO_StartAdding refused: " + failing.path.string() + " - couldn't allocate write buffer");
    }
    struct stat device {};
    ASSERT_EQ(stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));

    EXPECT_EQ(project.close(), A_Err_NONE);
    EXPECT_EQ(host.shutDown(), A_Err_NONE);
    EXPECT_EQ(host.leftovers(), std::vector<std::string>{});
}

} // namespace
