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
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

size_t openDescriptors()
{
    const std::filesystem::directory_iterator descriptors("/proc/self/fd");
    return size_t(std::distance(begin(descriptors), end(descriptors)));
}

// The module in this process over the simulated host, and a folder that holds an older movie.
class FailingStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(host_.registerPlugin(ae_test::registerModuleInProcess), A_Err_NONE);
        module_.emplace(host_);
        project_.emplace(host_, *module_);
        test_support::writeFile(olderMovie_, "an older movie");
    }

    void TearDown() override
    {
        struct stat device {};
        ASSERT_EQ(stat("/dev/null", &device), 0);
        EXPECT_TRUE(S_ISCHR(device.st_mode));
        if (project_) {
            EXPECT_EQ(project_->close(), A_Err_NONE);
        }
        EXPECT_EQ(host_.shutDown(), A_Err_NONE);
        EXPECT_EQ(host_.leftovers(), std::vector<std::string>{});
    }

    // A render into `path` whose start is refused, leaving no stream open.
    void startFails(const std::filesystem::path& path, const char* what)
    {
        ae_host::OutputSpecSettings settings;
        settings.path = path.u16string();
        AEIO_OutSpecH spec = nullptr;
        A_Boolean interacted = 0;
        ASSERT_EQ(project_->addOutputModule(settings, &spec, &interacted), A_Err_NONE);
        // The log file is open once a line is in it: its descriptor is not the start's.
        log_.waitFor("DEBUG: AEIO_InitOutputSpec\n");
        const size_t descriptors = openDescriptors();
        EXPECT_EQ(module_->startAdding(spec), A_Err_PARAMETER) << what;
        EXPECT_EQ(openDescriptors(), descriptors) << what;
    }

    const test_support::PluginLog log_;
    ae_host::AfterEffectsHost host_;
    std::optional<ae_host::OutputModule> module_;
    std::optional<ae_host::Project> project_;
    const test_support::TempDir dir_;
    const std::filesystem::path olderMovie_ = dir_ / "existing.mov";
};

TEST_F(FailingStart, RefusedByTheCodecTouchesNoFile)
{
    CodecRegistry::codec()->encoderFactory = [](std::unique_ptr<EncoderParametersBase>) -> EncoderPtr {
        throw std::runtime_error("no encoder here");
    };
    startFails(dir_ / "new.mov", "a new file");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "new.mov"));
    startFails(olderMovie_, "an older movie");
    EXPECT_EQ(test_support::readFile(olderMovie_), "an older movie");
    startFails("/dev/null", "a device");
}

// FFmpeg refuses every allocation larger than `bytes` while this lives.
class FfmpegAllocationLimit {
public:
    explicit FfmpegAllocationLimit(size_t bytes) { av_max_alloc(bytes); }
    ~FfmpegAllocationLimit() { av_max_alloc(INT_MAX); }
    FfmpegAllocationLimit(const FfmpegAllocationLimit&) = delete;
    FfmpegAllocationLimit& operator=(const FfmpegAllocationLimit&) = delete;
};

// The movie writer's 2 MiB buffer cannot be had once the file is open: what the open made or
// emptied is removed, unless it is no regular file.
TEST_F(FailingStart, AfterTheOpenRemovesTheHalfMadeFile)
{
    const FfmpegAllocationLimit limit(1 << 20);
    const struct {
        const char* what;
        std::filesystem::path path;
        bool removed;
    } cases[] = {
        {"a new file", dir_ / "new.mov", true},
        {"a file it replaced", olderMovie_, true},
        {"a device", "/dev/null", false},
    };
    for (const auto& failing : cases) {
        startFails(failing.path, failing.what);
        EXPECT_EQ(std::filesystem::exists(failing.path), !failing.removed) << failing.what;
        // The start failed where the writer was being made, after the file was opened.
        log_.waitFor("AEIO_StartAdding refused: " + failing.path.string() + " - couldn't allocate write buffer");
    }
}

} // namespace
