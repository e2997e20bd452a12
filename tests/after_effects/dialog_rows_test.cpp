// The rows of the options window on their own: tags, labels, and the two ways a row's controller
// reports a change (bound controls hear of every property, the delegate only of the user's choice
// of an item or a number).

#include "plugin/after_effects/dialog_tags.h"
#include "plugin/after_effects/ui_value_item.h"
#include "plugin/after_effects/ui_view.h"

#include "platform/appkit/appkit.h"
#include "tests/after_effects/test_codec_details.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

using Code = std::array<char, 4>;

TEST(DialogTags, KeepEveryByteInEveryPosition)
{
    for (size_t position = 0; position < 4; ++position)
        for (int byte = 0; byte <= 0xFF; ++byte) {
            Code code{'a', 'b', 'c', 'd'};
            code[position] = char(byte);
            EXPECT_EQ(fromTag(makeTag(code)), code) << position << " " << byte;
            // As a pop-up row hands a tag back: 32 bits.
            EXPECT_EQ(fromTag(int32_t(makeTag(code))), code) << position << " " << byte;
        }
}

TEST(DialogTags, ReadTheFirstCharacterAsTheLowestByte)
{
    EXPECT_EQ(makeTag(Code{'q', 'v', 'x', 'c'}), 0x63787671);
    EXPECT_EQ(makeTag(Code{'\xFF', '\xFF', '\xFF', '\xFF'}), 0xFFFFFFFF);
    EXPECT_EQ(makeTag(5), 5);
    EXPECT_EQ(fromTag(0x63787671), (Code{'q', 'v', 'x', 'c'}));
}

TEST(DialogLabels, EndInOneColon)
{
    const NSAutoreleasePool pool;
    EXPECT_EQ(UIValueItem::makeLabel("Quality")->stringValue(), "Quality:");
    EXPECT_EQ(UIValueItem::makeLabel("Chunks:")->stringValue(), "Chunks:");
}

// Hears what a row's controller reports.
class Delegate : public NSObject, public KTSControlDelegate {
public:
    void controlValueDidChange(REZIZControlViewController* sender) override
    {
        changes.push_back(sender->controlIdentifier());
    }

    std::vector<int32_t> changes;
};

// The row's controls, as its container view holds them.
NSView* controlOf(const UIValueItem& row, size_t index)
{
    return row.getContainerView()->subviews().at(index).get();
}

TKViewState stateOf(const UIValueItem& row, size_t index)
{
    return controlOf(row, index)->userVisibleState();
}

TKActionResult act(const UIValueItem& row, size_t index, TKViewAction action)
{
    return controlOf(row, index)->performUserAction(action);
}

class DialogRows : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(NSObject::liveObjects(), 0); }
};

TEST_F(DialogRows, APopUpRowTellsItsDelegateOfTheUsersChoiceOnly)
{
    const NSAutoreleasePool pool;
    const NSRef<Delegate> delegate = NSMake<Delegate>();
    const std::map<int, std::string> names{{1, "Good"}, {2, "Better"}, {3, "Best"}};
    UIValueItem row(kQualityRow, "Quality", names, 2);
    EXPECT_EQ(stateOf(row, 1).selectedItem, 1);
    EXPECT_EQ(act(row, 1, {TKActionChooseItem, 2}), TKActionDone);
    // Nothing before the row has its delegate.
    EXPECT_TRUE(delegate->changes.empty());
    EXPECT_EQ(row.getSelectedMenuItemTag(), 3);

    row.setDelegate(delegate.get());
    EXPECT_EQ(act(row, 1, {TKActionChooseItem, 0}), TKActionDone);
    EXPECT_EQ(delegate->changes, std::vector<int32_t>{kQualityRow});
    EXPECT_EQ(row.getSelectedMenuItemTag(), 1);

    // Enabling is the window's answer, not a change: the pop-up greys, the delegate hears nothing.
    row.setEnabled(false);
    EXPECT_FALSE(stateOf(row, 1).enabled);
    EXPECT_EQ(act(row, 1, {TKActionChooseItem, 2}), TKActionIgnored);
    EXPECT_EQ(delegate->changes.size(), 1u);
}

TEST_F(DialogRows, AStepperRowTellsItsDelegateOfNumbersButNotOfAuto)
{
    const NSAutoreleasePool pool;
    const NSRef<Delegate> delegate = NSMake<Delegate>();
    UIValueItem row(kChunksRow, "Chunks", 1, 8, 5, true, false);
    row.setDelegate(delegate.get());
    enum { kLabel, kAuto, kField, kStepper };
    ASSERT_EQ(stateOf(row, kAuto).role, TKRoleCheckBox);
    ASSERT_EQ(stateOf(row, kField).role, TKRoleTextField);
    ASSERT_EQ(stateOf(row, kStepper).role, TKRoleStepper);

    // Auto reaches the field and the stepper through their bindings, and no one else.
    EXPECT_EQ(act(row, kAuto, {TKActionPress}), TKActionDone);
    EXPECT_TRUE(row.getUseAuto());
    EXPECT_FALSE(stateOf(row, kField).enabled);
    EXPECT_FALSE(stateOf(row, kStepper).enabled);
    EXPECT_TRUE(delegate->changes.empty());

    EXPECT_EQ(act(row, kAuto, {TKActionPress}), TKActionDone);
    EXPECT_EQ(act(row, kStepper, {TKActionIncrement}), TKActionDone);
    EXPECT_EQ(act(row, kField, {TKActionType, 0, "2"}), TKActionDone);
    EXPECT_EQ(act(row, kField, {TKActionType, 0, "x"}), TKActionRefused);
    EXPECT_EQ(delegate->changes, (std::vector<int32_t>{kChunksRow, kChunksRow}));
    EXPECT_EQ(row.getStepperValue(), 2);
    EXPECT_EQ(stateOf(row, kStepper).value, 2);
}

TEST_F(DialogRows, AStepperRowWithoutAutoHasNoBox)
{
    const NSAutoreleasePool pool;
    UIValueItem row(kChunksRow, "Chunks", 1, 8, 3, false, false);
    ASSERT_EQ(row.getContainerView()->subviews().size(), 3u);
    EXPECT_EQ(stateOf(row, 1).role, TKRoleTextField);
    EXPECT_EQ(stateOf(row, 1).text, "3");
    EXPECT_TRUE(stateOf(row, 2).enabled);
}

TEST_F(DialogRows, NothingValidatesBeforeTheWindowAsksForIt)
{
    const CodecDetails details = ae_test::codecWithEverySetting();
    const NSAutoreleasePool pool;
    UIView view(details, NSBundle::bundleWithPath(TESSARO_AE_NIB_DIR));
    view.addItem(UIValueItem(kSubTypeRow, "Sub-Type", details.subTypes, makeTag(details.subTypes[1].first)));
    view.addItem(UIValueItem(kQualityRow, "Quality", details.quality.names, 4));
    // Rows are built and added without a word to anyone: the Quality row is still enabled.
    ASSERT_NE(view.getItem(kQualityRow), nullptr);
    EXPECT_TRUE(stateOf(*view.getItem(kQualityRow), 1).enabled);
    view.validate();
    EXPECT_FALSE(stateOf(*view.getItem(kQualityRow), 1).enabled);
    // Choosing the sub-type with a quality setting validates at once.
    EXPECT_EQ(act(*view.getItem(kSubTypeRow), 1, {TKActionChooseItem, 0}), TKActionDone);
    EXPECT_TRUE(stateOf(*view.getItem(kQualityRow), 1).enabled);
    EXPECT_EQ(view.getItem(kChunksRow), nullptr);
}

} // namespace
