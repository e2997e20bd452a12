// The toolkit's objects: counting, autorelease pools, weak references, key-value coding and
// bindings.

#include "tests/platform/appkit/test_objects.h"

#include "platform/appkit/appkit.h"
#include "tests/support/runtime_error_of.h"

#include <gtest/gtest.h>

namespace {

using appkit_test::Model;
using appkit_test::Target;

class ToolkitObjects : public ::testing::Test {
protected:
    // Every object made in a test must be released by its end.
    void TearDown() override { EXPECT_EQ(NSObject::liveObjects(), 0); }
};

TEST_F(ToolkitObjects, AreCountedFromMakingToTheLastRelease)
{
    NSRef<Model> model = NSMake<Model>();
    EXPECT_EQ(NSObject::liveObjects(), 1);
    // Copying an NSRef retains, so the count goes to 2.
    NSRef<Model> second = model;
    EXPECT_EQ(model->retainCount(), 2);
    model.reset();
    EXPECT_EQ(NSObject::liveObjects(), 1);
    second.reset();
    EXPECT_EQ(NSObject::liveObjects(), 0);
}

TEST_F(ToolkitObjects, AutoreleasedOnesLiveUntilTheirPoolDrains)
{
    NSRef<Model> kept;
    {
        const NSAutoreleasePool outer;
        // Nothing else holds this one, so only the outer pool's drain ends it.
        NSMakeAutoreleased<Model>();
        {
            const NSAutoreleasePool inner;
            // retaining adds a count of its own, so kept is left at 1 after the inner pool
            // releases its count.
            kept = NSRef<Model>::retaining(NSMakeAutoreleased<Model>());
            NSMakeAutoreleased<Model>();
            EXPECT_EQ(NSObject::liveObjects(), 3);
        }
        // The inner pool released its two; the one kept outlives it.
        EXPECT_EQ(NSObject::liveObjects(), 2);
        EXPECT_EQ(kept->retainCount(), 1);
    }
    // kept still lives after the outer pool drains, and goes with its NSRef before TearDown.
    EXPECT_EQ(NSObject::liveObjects(), 1);
}

TEST_F(ToolkitObjects, WeakReferencesEmptyWhenTheObjectGoes)
{
    NSRef<Model> model = NSMake<Model>();
    const NSWeak<Model> weak = model.get();
    EXPECT_EQ(weak.get(), model.get());
    model.reset();
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(ToolkitObjects, SingletonsAreNotCounted)
{
    // An extra release on the shared application neither ends it nor shows up in the live count.
    NSApplication::sharedApplication()->retain();
    NSApplication::sharedApplication()->release();
    NSApplication::sharedApplication()->release();
    EXPECT_NE(NSValueTransformer::valueTransformerForName(NSNegateBooleanTransformerName), nullptr);
    EXPECT_EQ(NSValueTransformer::valueTransformerForName("NSUnknown"), nullptr);
    // The same path gives the same bundle; an empty path gives none.
    EXPECT_EQ(NSBundle::bundleWithPath("/tmp"), NSBundle::bundleWithPath("/tmp"));
    EXPECT_EQ(NSBundle::bundleWithPath(""), nullptr);
    EXPECT_EQ(NSObject::liveObjects(), 0);
}

TEST_F(ToolkitObjects, RefuseKeysAndSelectorsTheyDoNotKnow)
{
    const NSRef<Model> model = NSMake<Model>();
    EXPECT_EQ(test_support::runtimeErrorOf([&] { model->valueForKey("colour"); }),
              "[<appkit_test::Model> valueForUndefinedKey:]: this class is not key value coding-compliant for the key "
              "colour.");
    EXPECT_EQ(test_support::runtimeErrorOf([&] { model->performSelector("act:", nullptr); }),
              "-[appkit_test::Model act:]: unrecognized selector sent to instance");
    EXPECT_FALSE(model->respondsToSelector("act:"));
}

TEST_F(ToolkitObjects, BindingsPushTheValueAtOnceAndFollowIt)
{
    const NSRef<Model> model = NSMake<Model>();
    model->setNumber(5);
    const NSRef<NSStepper> stepper = NSMake<NSStepper>();
    stepper->bind("value", model.get(), "number");
    EXPECT_EQ(stepper->doubleValue(), 5);
    model->setNumber(7);
    EXPECT_EQ(stepper->doubleValue(), 7);
    // What the program sets on the control stays there; only what the user does goes back.
    stepper->setDoubleValue(3);
    EXPECT_EQ(model->number, 7);
    EXPECT_EQ(stepper->performUserAction({TKActionIncrement}), TKActionDone);
    EXPECT_EQ(model->number, 4);
    EXPECT_EQ(model->sets, 1);

    stepper->unbind("value");
    model->setNumber(9);
    // After unbind, the model's changes no longer reach the stepper, which keeps 4.
    EXPECT_EQ(stepper->doubleValue(), 4);
}

TEST_F(ToolkitObjects, TheNegatingTransformerWorksBothWays)
{
    const NSRef<Model> model = NSMake<Model>();
    // adopting takes the object from new without an extra retain.
    const NSRef<NSButton> box = NSRef<NSButton>::adopting(new NSButton(NSButton::Kind::checkBox, "Off"));
    NSBindingOptions negated{NSValueTransformer::valueTransformerForName(NSNegateBooleanTransformerName)};
    box->bind("enabled", model.get(), "flag", negated);
    box->bind("value", model.get(), "flag", negated);
    // The flag starts false, so negation leaves the box enabled with state 1.
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->state(), 1);
    model->setFlag(true);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->state(), 0);
    model->setFlag(false);
    // The press flips state 1 to 0, which negates back to a true flag.
    EXPECT_EQ(box->performUserAction({TKActionPress}), TKActionDone);
    EXPECT_EQ(box->state(), 0);
    EXPECT_TRUE(model->flag);
}

TEST_F(ToolkitObjects, BindingsOutliveEitherSide)
{
    NSRef<Model> model = NSMake<Model>();
    NSRef<NSStepper> stepper = NSMake<NSStepper>();
    stepper->bind("value", model.get(), "number");
    // The bound stepper is released first, and the model's later change must reach no one.
    stepper.reset();
    model->setNumber(2);  // tells no one

    stepper = NSMake<NSStepper>();
    stepper->bind("value", model.get(), "number");
    model.reset();
    // With the model gone, the user's step still works from the bound 2 to 3.
    EXPECT_EQ(stepper->performUserAction({TKActionIncrement}), TKActionDone);
    EXPECT_EQ(stepper->doubleValue(), 3);
}

TEST_F(ToolkitObjects, ControlsSendTheirActionToALiveTarget)
{
    NSRef<Target> target = NSMake<Target>();
    const NSRef<NSButton> button = NSRef<NSButton>::adopting(new NSButton(NSButton::Kind::push, "Go"));
    button->setTarget(target.get());
    button->setAction("act:");
    EXPECT_EQ(button->performUserAction({TKActionPress}), TKActionDone);
    EXPECT_EQ(target->senders, std::vector<NSObject*>{button.get()});
    target.reset();
    // After the target is released, a press still counts as done and the target reads as null.
    EXPECT_EQ(button->performUserAction({TKActionPress}), TKActionDone);
    EXPECT_EQ(button->target(), nullptr);
}

} // namespace
