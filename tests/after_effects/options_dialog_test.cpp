// The options window through the real library: the simulated After Effects opens it as a user
// would, with a script of the user's actions, and reads the record back through its flat form.

#include "tests/after_effects/loaded_plugin.h"

#include "hosts/after_effects/scripted_user.h"
#include "hosts/after_effects/terminal_user.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ae_host::SeenElement;
using ae_host::SeenWindow;

struct DialogRun {
    A_Err result;
    A_Boolean interacted;
    std::vector<SeenWindow> seen;
    std::string problem;
    std::optional<int64_t> liveObjects;
};

class OptionsDialog : public ae_test::LoadedPlugin {
protected:
    DialogRun run(AEIO_OutSpecH spec, const std::string& script)
    {
        ae_host::ScriptedUser user(script);
        A_Boolean interacted = kUntouched;
        const A_Err result = module_->userOptionsDialog(spec, &interacted);
        return {result, interacted, user.seen(), user.problem(), user.liveObjectsAtLastDrain()};
    }

    // The record's quality, as the project would save it.
    int qualityOf(AEIO_OutSpecH spec)
    {
        const std::string flat = flatten(spec);
        return nlohmann::json::parse(flat).at("quality").get<int>();
    }

    AEIO_OutSpecH openWithQuality(int quality)
    {
        AEIO_OutSpecH spec = nullptr;
        A_Boolean interacted = 0;
        EXPECT_EQ(openOutputModule(R"({"quality":)" + std::to_string(quality) + "}", &spec, &interacted), A_Err_NONE);
        return spec;
    }
};

// The quality pop-up of the window the user saw first.
const SeenElement& qualityPopUp(const SeenWindow& window)
{
    const ae_host::SeenRow* row = window.row("Quality");
    if (!row)
        throw std::runtime_error("no Quality row");
    return window.elements.at(size_t(window.control(*row, TKRolePopUp)));
}

TEST_F(OptionsDialog, ShowsOneQualityRowWithTheRecordsQuality)
{
    registerModule();
    const AEIO_OutSpecH spec = openWithQuality(2);
    const DialogRun run = this->run(spec, "Cancel");
    ASSERT_EQ(run.result, A_Err_NONE);
    ASSERT_EQ(run.seen.size(), 1u);
    const SeenWindow& window = run.seen[0];
    ASSERT_EQ(window.rows().size(), 1u);
    EXPECT_EQ(window.rows()[0].label, "Quality:");
    const SeenElement& popUp = qualityPopUp(window);
    EXPECT_EQ(popUp.items, (std::vector<std::string>{"Good", "Very Good", "Excellent", "Optimal", "Best"}));
    EXPECT_EQ(popUp.selectedItem, 1);
    EXPECT_TRUE(popUp.enabled);
}

TEST_F(OptionsDialog, BestAndOkWriteFive)
{
    registerModule();
    const AEIO_OutSpecH spec = addOutputModule();
    const DialogRun run = this->run(spec, "Quality=Best,OK");
    EXPECT_EQ(run.result, A_Err_NONE);
    EXPECT_EQ(run.interacted, 1);
    EXPECT_EQ(run.problem, "");
    EXPECT_EQ(qualityOf(spec), 5);
    EXPECT_EQ(run.liveObjects, 0);
}

} // namespace
