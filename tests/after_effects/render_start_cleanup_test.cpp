// A start the codec refuses, with the module's code in this process so that the codec registry can
// be made to fail: the encoder is made before the file is opened, so an older movie at the path is
// kept whole, no new file is made and no stream is left open.

#include "codec_registration/codec_registry.h"
#include "hosts/after_effects/after_effects_host.h"
#include "hosts/after_effects/output_module.h"
#include "hosts/after_effects/project.h"
#include "tests/after_effects/in_process_module.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

} // namespace
