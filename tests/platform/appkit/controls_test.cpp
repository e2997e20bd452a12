// The toolkit's controls and stack views: what each shows, what the user can do to it, how large
// it is.

#include "tests/platform/appkit/test_objects.h"

#include "platform/appkit/appkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using appkit_test::Model;
using appkit_test::Target;

class ToolkitControls : public ::testing::Test {
protected:
    // Every object made in a test must be released by its end; singletons are not counted.
    void TearDown() override { EXPECT_EQ(NSObject::liveObjects(), 0); }
};

NSRef<NSPopUpButton> popUpOf(const std::vector<std::pair<std::string, int64_t>>& items)
{
    NSRef<NSPopUpButton> popUp = NSMake<NSPopUpButton>(NSMakeRect(0, 0, 80, 25), false);
    for (const auto& [title, tag] : items) {
        popUp->addItemWithTitle(title);
        // The tag goes on the item just added.
        popUp->lastItem()->setTag(tag);
    }
    return popUp;
}

TEST_F(ToolkitControls, APopUpSelectsByTagAndNothingForAnUnknownOne)
{
    const NSRef<NSPopUpButton> popUp = popUpOf({{"One", 10}, {"Two", 20}, {"Three", 30}});
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    EXPECT_TRUE(popUp->selectItemWithTag(30));
    EXPECT_EQ(popUp->indexOfSelectedItem(), 2);
    // An unknown tag clears the selection: index -1, tag -1 and an empty title.
    EXPECT_FALSE(popUp->selectItemWithTag(99));
    EXPECT_EQ(popUp->indexOfSelectedItem(), -1);
    EXPECT_EQ(popUp->selectedTag(), -1);
    EXPECT_EQ(popUp->userVisibleState().title, "");

    // Bound: a model holding an unknown tag shows nothing, and keeps its tag.
    const NSRef<Model> model = NSMake<Model>();
    model->setNumber(99);
    // Binding shows the model's value at once, without writing anything back to the model.
    popUp->bind("selectedTag", model.get(), "number");
    EXPECT_EQ(popUp->indexOfSelectedItem(), -1);
    EXPECT_EQ(model->number, 99);
    model->setNumber(20);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
}

TEST_F(ToolkitControls, APopUpHandsTheChosenTagOnAndSendsItsAction)
{
    const NSRef<NSPopUpButton> popUp = popUpOf({{"One", 10}, {"Two", 20}});
    const NSRef<Model> model = NSMake<Model>();
    const NSRef<Target> target = NSMake<Target>();
    popUp->bind("selectedTag", model.get(), "number");
    popUp->setTarget(target.get());
    popUp->setAction("act:");
    // Choosing index 1 puts tag 20 into the model and sends the action to the target once.
    EXPECT_EQ(popUp->performUserAction({TKActionChooseItem, 1}), TKActionDone);
    EXPECT_EQ(model->number, 20);
    EXPECT_EQ(target->senders.size(), 1u);

    // An index past the end, -1, a press and any action while disabled are ignored, and the model
    // keeps 20.
    EXPECT_EQ(popUp->performUserAction({TKActionChooseItem, 2}), TKActionIgnored);
    EXPECT_EQ(popUp->performUserAction({TKActionChooseItem, -1}), TKActionIgnored);
    EXPECT_EQ(popUp->performUserAction({TKActionPress}), TKActionIgnored);
    popUp->setEnabled(false);
    EXPECT_EQ(popUp->performUserAction({TKActionChooseItem, 0}), TKActionIgnored);
    EXPECT_EQ(model->number, 20);
}

TEST_F(ToolkitControls, APopUpFitsItsWidestTitle)
{
    const NSRef<NSPopUpButton> popUp = popUpOf({{"A", 1}, {"Widest", 2}});
    popUp->sizeToFit();
    // The width is 6 characters of "Widest" at 7 each plus 32, and the height stays 25.
    EXPECT_EQ(popUp->frame().size, (NSSize{6 * 7 + 32, 25}));
}

// A stepper's value after each step: made with bounds 1..8 holding 5.
struct StepperCase {
    const char* what;
    void (*change)(NSStepper&);
    double value;
};

TEST_F(ToolkitControls, AStepperKeepsItsValueWithinItsBounds)
{
    // NaN clamps to the minimum and infinity to the maximum. Moving a bound past the value drags
    // the value with it, and a step is 1, so 5 goes up to 6.
    const StepperCase cases[] = {
        {"SetAbove", [](NSStepper& s) { s.setDoubleValue(12); }, 8},
        {"SetBelow", [](NSStepper& s) { s.setDoubleValue(-3); }, 1},
        {"SetNaN", [](NSStepper& s) { s.setDoubleValue(std::nan("")); }, 1},
        {"SetInfinity", [](NSStepper& s) { s.setDoubleValue(std::numeric_limits<double>::infinity()); }, 8},
        {"MaximumLowered", [](NSStepper& s) { s.setMaxValue(3); }, 3},
        {"MinimumRaised", [](NSStepper& s) { s.setMinValue(6); }, 6},
        {"UpAtTheTop", [](NSStepper& s) { s.setDoubleValue(8), s.performUserAction({TKActionIncrement}); }, 8},
        {"DownAtTheBottom", [](NSStepper& s) { s.setDoubleValue(1), s.performUserAction({TKActionDecrement}); }, 1},
        {"Up", [](NSStepper& s) { s.performUserAction({TKActionIncrement}); }, 6},
        {"UpWhileDisabled", [](NSStepper& s) { s.setEnabled(false), s.performUserAction({TKActionIncrement}); }, 5},
    };
    for (const StepperCase& test : cases) {
        // Each case gets a fresh stepper, so no change carries over from another case.
        const NSRef<NSStepper> stepper = NSMake<NSStepper>();
        stepper->setMaxValue(8);
        stepper->setMinValue(1);
        stepper->setDoubleValue(5);
        test.change(*stepper);
        EXPECT_EQ(stepper->doubleValue(), test.value) << test.what;
    }
}

TEST_F(ToolkitControls, ANumberFormatterTakesWholeNumbersWithinItsBounds)
{
    const NSRef<NSNumberFormatter> formatter = NSMake<NSNumberFormatter>();
    formatter->setMinimum(1);
    formatter->setMaximum(8);
    // Accepted: spaces around the number, a leading plus and leading zeros.
    for (const auto& [text, number] : std::vector<std::pair<std::string, double>>{
             {"3", 3}, {" 8 ", 8}, {"+1", 1}, {"007", 7}}) {
        double parsed = -1;
        EXPECT_TRUE(formatter->getObjectValue(text, parsed)) << text;
        EXPECT_EQ(parsed, number) << text;
    }
    // Rejected: empty or blank text, values outside 1..8, fractions, exponents, hex, stray
    // characters, a space after the sign, an 18-character run of zeros and bytes outside ASCII.
    for (const std::string text : {"", " ", "0", "9", "-1", "2.5", "1e1", "3x", "x3", "+", "- 3", "0x3",
                                   "000000000000000003", "\xD9\xA3"}) {
        double parsed = -1;
        EXPECT_FALSE(formatter->getObjectValue(text, parsed)) << text;
        // A failed parse leaves the output untouched.
        EXPECT_EQ(parsed, -1) << text;
    }
    EXPECT_EQ(formatter->stringFromNumber(8), "8");
    // Halves round to even, 2.5 to 2 and 3.5 to 4; -0.2 shows as 0, not -0.
    EXPECT_EQ(formatter->stringFromNumber(2.5), "2");
    EXPECT_EQ(formatter->stringFromNumber(3.5), "4");
    EXPECT_EQ(formatter->stringFromNumber(-0.2), "0");
    EXPECT_EQ(formatter->stringFromNumber(std::nan("")), "");
}

TEST_F(ToolkitControls, AFieldCommitsOnlyWhatItsFormatterAccepts)
{
    // The pool must drain before TearDown counts live objects, and the field below is held only by
    // a raw pointer.
    const NSAutoreleasePool pool;
    const NSRef<Model> model = NSMake<Model>();
    model->setNumber(5);
    const NSRef<NSNumberFormatter> formatter = NSMake<NSNumberFormatter>();
    formatter->setMinimum(1);
    formatter->setMaximum(8);
    NSTextField* field = NSTextField::textFieldWithString("8");
    field->setFormatter(formatter.get());
    field->bind("value", model.get(), "number");
    // Binding replaces the field's initial "8" with the model's 5.
    EXPECT_EQ(field->stringValue(), "5");

    EXPECT_EQ(field->performUserAction({TKActionType, 0, "9"}), TKActionRefused);
    EXPECT_EQ(field->stringValue(), "5");
    EXPECT_EQ(model->number, 5);
    // " 03" is accepted, shown as "3", and passed to the model.
    EXPECT_EQ(field->performUserAction({TKActionType, 0, " 03"}), TKActionDone);
    EXPECT_EQ(field->stringValue(), "3");
    EXPECT_EQ(model->number, 3);
    // The program's text is the field's own.
    field->setStringValue("6");
    EXPECT_EQ(model->number, 3);
    // Refused typing keeps the text the program set, 6, not the model's 3.
    EXPECT_EQ(field->performUserAction({TKActionType, 0, "x"}), TKActionRefused);
    EXPECT_EQ(field->stringValue(), "6");

    field->setEnabled(false);
    EXPECT_EQ(field->performUserAction({TKActionType, 0, "2"}), TKActionIgnored);
}

TEST_F(ToolkitControls, ALabelTakesNoTypingAndFitsItsText)
{
    const NSAutoreleasePool pool;
    NSTextField* label = NSTextField::labelWithString("Größe:");
    EXPECT_EQ(label->performUserAction({TKActionType, 0, "x"}), TKActionIgnored);
    EXPECT_EQ(label->userVisibleState().role, TKRoleLabel);
    EXPECT_EQ(label->userVisibleState().title, "Größe:");
    // The width comes from 6 characters at 7 each, not from the 8 UTF-8 bytes, plus 4; the height
    // is 16.
    EXPECT_EQ(label->fittingSize(), (NSSize{6 * 7 + 4, 16}));
    // A field without a formatter takes any text.
    NSTextField* field = NSTextField::textFieldWithString("");
    EXPECT_EQ(field->performUserAction({TKActionType, 0, "free text"}), TKActionDone);
    EXPECT_EQ(field->stringValue(), "free text");
}

TEST_F(ToolkitControls, ACheckBoxSwitchesAndHandsItsStateOn)
{
    const NSAutoreleasePool pool;
    const NSRef<Model> model = NSMake<Model>();
    NSButton* box = NSButton::checkboxWithTitle("Auto", nullptr, {});
    box->bind("value", model.get(), "flag");
    EXPECT_EQ(box->state(), 0);
    // A press flips the state from 0 to 1 and sets the model's flag.
    EXPECT_EQ(box->performUserAction({TKActionPress}), TKActionDone);
    EXPECT_TRUE(model->flag);
    EXPECT_EQ(box->performUserAction({TKActionChooseItem}), TKActionIgnored);
    box->setEnabled(false);
    EXPECT_EQ(box->performUserAction({TKActionPress}), TKActionIgnored);
    // The disabled press left the state at 1.
    EXPECT_EQ(box->state(), 1);
}

// The fitting size of a stack of views of known sizes.
struct StackCase {
    const char* what;
    int orientation;
    double spacing;
    double inset;
    std::vector<NSSize> views;
    bool hideSecond;
    NSSize fitting;
};

TEST_F(ToolkitControls, AStackFitsItsViewsWithSpacingAndInsets)
{
    // Row: 10 + 8 + 20 = 38 wide, as high as its tallest view. Column: 5 + 4 + 7 + 4 + 1 = 21
    // high. Insets add 10 on each side: 30 by 25. Hidden: 10 + 8 + 1 = 19, so the hidden view and
    // its spacing take no room.
    const StackCase cases[] = {
        {"Empty", NSUserInterfaceLayoutOrientationHorizontal, 8, 0, {}, false, {0, 0}},
        {"Row", NSUserInterfaceLayoutOrientationHorizontal, 8, 0, {{10, 5}, {20, 7}}, false, {38, 7}},
        {"Column", NSUserInterfaceLayoutOrientationVertical, 4, 0, {{10, 5}, {20, 7}, {5, 1}}, false, {20, 21}},
        {"Insets", NSUserInterfaceLayoutOrientationVertical, 0, 10, {{10, 5}}, false, {30, 25}},
        {"HiddenTakesNoRoom", NSUserInterfaceLayoutOrientationHorizontal, 8, 0, {{10, 5}, {20, 9}, {1, 1}}, true, {19, 5}},
    };
    for (const StackCase& test : cases) {
        const NSRef<NSStackView> stack = NSMake<NSStackView>();
        stack->setOrientation(test.orientation);
        stack->setSpacing(test.spacing);
        stack->setEdgeInsets({test.inset, test.inset, test.inset, test.inset});
        for (const NSSize& size : test.views)
            stack->addView(NSMake<NSView>(NSRect{{0, 0}, size}).get(), NSStackViewGravityLeading);
        if (test.hideSecond)
            stack->subviews()[1]->setHidden(true);
        EXPECT_EQ(stack->fittingSize(), test.fitting) << test.what;
    }
}

TEST_F(ToolkitControls, AStackKeepsItsGravityGroupsInOrder)
{
    const NSAutoreleasePool pool;
    NSStackView* stack = NSStackView::stackViewWithViews({});
    const NSRef<NSView> trailing = NSMake<NSView>();
    const NSRef<NSView> centre = NSMake<NSView>();
    const NSRef<NSView> leading = NSMake<NSView>();
    // Added trailing, then centre, then leading, yet listed leading first.
    stack->addView(trailing.get(), NSStackViewGravityTrailing);
    stack->addView(centre.get(), NSStackViewGravityCenter);
    stack->addView(leading.get(), NSStackViewGravityLeading);
    const auto order = [&] {
        std::vector<NSView*> views;
        for (const NSRef<NSView>& view : stack->subviews())
            views.push_back(view.get());
        return views;
    };
    EXPECT_EQ(order(), (std::vector<NSView*>{leading.get(), centre.get(), trailing.get()}));
    // Moving a view keeps the groups straight, from this stack or from another.
    stack->addView(leading.get(), NSStackViewGravityTrailing);
    EXPECT_EQ(order(), (std::vector<NSView*>{centre.get(), trailing.get(), leading.get()}));
    // Putting centre into a new stack removes it from this one.
    NSStackView* other = NSStackView::stackViewWithViews({centre.get()});
    EXPECT_EQ(order(), (std::vector<NSView*>{trailing.get(), leading.get()}));
    stack->addView(centre.get(), NSStackViewGravityLeading);
    EXPECT_EQ(order(), (std::vector<NSView*>{centre.get(), trailing.get(), leading.get()}));
    // Taking centre back empties the other stack.
    EXPECT_TRUE(other->subviews().empty());
}

} // namespace
