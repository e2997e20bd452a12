// Windows, the modal loop the window server's user works, and nibs.

#include "tests/platform/appkit/test_objects.h"
#include "tests/platform/appkit/test_window_server.h"

#include "platform/appkit/appkit.h"
#include "platform/appkit/nib_loader.h"
#include "tests/support/runtime_error_of.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using appkit_test::Model;
using appkit_test::TestWindowServer;

// Every test ends with the live-object count back at zero, so a window, view or target left
// retained fails the test that made it.
class ToolkitWindows : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(NSObject::liveObjects(), 0); }
};

NSRef<NSWindow> titledWindow()
{
    return NSMake<NSWindow>(NSMakeRect(0, 0, 100, 100), NSWindowStyleMaskTitled, NSBackingStoreBuffered, true);
}

TEST_F(ToolkitWindows, TakeTheirContentsFittingSize)
{
    const NSRef<NSWindow> window = titledWindow();
    const NSRef<NSStackView> content = NSMake<NSStackView>();
    content->addView(NSMake<NSView>(NSMakeRect(0, 0, 150, 40)).get(), NSStackViewGravityLeading);
    window->setContentView(content.get());
    // Setting the content view stretches it to the window's 100 x 100 content area before any
    // resizing.
    EXPECT_EQ(content->frame().size, (NSSize{100, 100}));
    window->setContentSize(content->fittingSize());
    EXPECT_EQ(window->contentSize(), (NSSize{150, 40}));
    EXPECT_EQ(content->frame().size, (NSSize{150, 40}));
    // For this titled style the frame is 28 points taller than the content: 40 + 28 = 68.
    EXPECT_EQ(window->frame().size, (NSSize{150, 68}));
    window->center();
    // Centering places the 150-wide frame on a screen 1920 wide: (1920 - 150) / 2 = 885.
    EXPECT_EQ(window->frame().origin.x, (1920 - 150) / 2);
}

TEST_F(ToolkitWindows, AreReleasedWhenClosedUnlessTold)
{
    // After detach the window holds its only reference, so only its own release-on-close can bring
    // the live count to zero.
    NSWindow* released = titledWindow().detach();
    EXPECT_TRUE(released->isReleasedWhenClosed());
    released->makeKeyAndOrderFront();
    released->close();
    EXPECT_EQ(NSObject::liveObjects(), 0);

    // With release-on-close turned off, close just hides the window, and this reference stays its
    // sole owner with a retain count of 1.
    const NSRef<NSWindow> kept = titledWindow();
    kept->setReleasedWhenClosed(false);
    kept->makeKeyAndOrderFront();
    kept->close();
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(kept->retainCount(), 1);
}

// A window with a label, a pop-up and two buttons that end the session with 1 and 0.
class Buttons : public NSObject {
public:
    // Answers only the selectors the OK and Cancel buttons send; every other selector goes to
    // NSObject's handling.
    bool respondsToSelector(const std::string& selector) const override { return selector == "ok:" || selector == "cancel:"; }
    void performSelector(const std::string& selector, NSObject* sender) override
    {
        // stopModalWithCode sets what runModalForWindow returns, which is how the tests tell OK
        // (1) from Cancel (0).
        if (selector == "ok:")
            NSApplication::sharedApplication()->stopModalWithCode(1);
        else if (selector == "cancel:")
            NSApplication::sharedApplication()->stopModalWithCode(0);
        else
            NSObject::performSelector(selector, sender);
    }
};

class ModalSession : public ToolkitWindows {
protected:
    ModalSession()
    {
        // Members are already built when this body runs; the pool drains as the constructor ends,
        // so the autoreleased views live on only through the window's content view.
        const NSAutoreleasePool pool;
        window_->setTitle("Settings");
        NSPopUpButton* popUp = NSMakeAutoreleased<NSPopUpButton>(NSMakeRect(0, 0, 80, 25), false);
        popUp->addItemWithTitle("Small");
        popUp->addItemWithTitle("Large");
        // This order fixes the element indices the window server sees: 0 the stack, 1 the label, 2
        // the pop-up, 3 OK and 4 Cancel.
        NSStackView* content = NSStackView::stackViewWithViews(
            {NSTextField::labelWithString("Size:"), popUp, NSButton::buttonWithTitle("OK", buttons_.get(), "ok:"),
             NSButton::buttonWithTitle("Cancel", buttons_.get(), "cancel:")});
        window_->setContentView(content);
    }

    void TearDown() override
    {
        // The window and target must go before the base class checks the live-object count, or
        // these members would still count as alive.
        window_.reset();
        buttons_.reset();
        ToolkitWindows::TearDown();
    }

    NSModalResponse run() { return NSApplication::sharedApplication()->runModalForWindow(window_.get()); }

    NSRef<Buttons> buttons_ = NSMake<Buttons>();
    NSRef<NSWindow> window_ = titledWindow();
};

TEST_F(ModalSession, IsAbortedWithoutAWindowServer)
{
    // With no window server connected the session gets no turn, ends at once with Abort and leaves
    // no modal window behind.
    EXPECT_EQ(run(), NSModalResponseAbort);
    EXPECT_EQ(NSApplication::sharedApplication()->modalWindow(), nullptr);
}

TEST_F(ModalSession, IsAbortedWhenTheUserWalksAway)
{
    // Returning false means the user offered no action, so the session aborts after exactly one
    // turn.
    TestWindowServer server([](const TKWindowState&, TKUserAction&) { return false; });
    EXPECT_EQ(run(), NSModalResponseAbort);
    EXPECT_EQ(server.turns(), 1);
}

TEST_F(ModalSession, ShowsTheWindowsViewsInOrder)
{
    std::vector<std::string> seen;
    TestWindowServer server([&](const TKWindowState& window, TKUserAction& action) {
        // Records the title, then each element as role, parent index and title, in the order the
        // server receives them.
        seen.push_back(window.title);
        for (int i = 0; i < window.elementCount; ++i) {
            const TKElement& e = window.elements[i];
            seen.push_back(std::to_string(e.role) + " " + std::to_string(e.parent) + " " + e.title);
        }
        EXPECT_EQ(window.styleMask, 1u);
        EXPECT_EQ(window.elements[2].itemCount, 2);
        EXPECT_EQ(std::string(window.elements[2].items[1]), "Large");
        // While a turn runs, the shared application names this window as the modal one.
        EXPECT_EQ(NSApplication::sharedApplication()->modalWindow(), window_.get());
        // Pressing element 3, the OK button, ends the session with code 1 after this single turn.
        action = {TKActionPress, 3, 0, nullptr};
        return true;
    });
    EXPECT_EQ(run(), 1);
    // The stack has no parent (-1) and no title, and the pop-up shows its selected item, Small, as
    // its title.
    EXPECT_EQ(seen, (std::vector<std::string>{"Settings", "1 -1 ", "2 0 Size:", "4 0 Small", "7 0 OK", "7 0 Cancel"}));
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(ModalSession, TellsTheUserWhatBecameOfEachAction)
{
    const std::vector<TKUserAction> actions = {
        {TKActionPress, 99, 0, nullptr},       // no such element
        {42, 2, 0, nullptr},                   // no such action
        {TKActionChooseItem, 2, 1, nullptr},   // done
        {TKActionType, 2, 0, "Large"},         // a pop-up takes no typing
        {TKActionPress, 4, 0, nullptr},        // Cancel
    };
    std::vector<int32_t> results;
    TestWindowServer server([&](const TKWindowState& window, TKUserAction& action) {
        // A turn reports how the previous action went, so results[n] belongs to actions[n - 1] and
        // the first turn sees TKActionNone.
        results.push_back(window.lastActionResult);
        // The fifth action presses Cancel and ends the session, so at() is never asked for a sixth
        // entry.
        action = actions.at(results.size() - 1);
        return true;
    });
    EXPECT_EQ(run(), 0);
    // Only choosing item 1 on the pop-up is done; an unknown element, an unknown action code and
    // typing into a pop-up are ignored.
    EXPECT_EQ(results, (std::vector<int32_t>{TKActionNone, TKActionIgnored, TKActionIgnored, TKActionDone,
                                             TKActionIgnored}));
}

TEST_F(ModalSession, DrainsAPoolEveryTurn)
{
    TestWindowServer server([&](const TKWindowState&, TKUserAction& action) {
        NSMakeAutoreleased<Model>();
        // turns() already counts the current turn, so turns 1 and 2 choose on the pop-up and turn
        // 3 presses Cancel: three turns and three drains.
        action = {server.turns() < 3 ? TKActionChooseItem : TKActionPress, server.turns() < 3 ? 2 : 4, 0, nullptr};
        return true;
    });
    EXPECT_EQ(run(), 0);
    // Each turn's autoreleased model is gone by the end of its turn.
    const int64_t base = NSObject::liveObjects();
    // base counts only the fixture's window tree and target; each drain reporting it shows that
    // turn's model already freed.
    EXPECT_EQ(server.drains(), (std::vector<int64_t>{base, base, base}));
}

TEST_F(ModalSession, RefusesASecondSessionWhileOneRuns)
{
    TestWindowServer server([&](const TKWindowState&, TKUserAction& action) {
        const NSRef<NSWindow> other = titledWindow();
        // A nested session is refused with Abort, while the outer one keeps running and later ends
        // with Cancel.
        EXPECT_EQ(NSApplication::sharedApplication()->runModalForWindow(other.get()), NSModalResponseAbort);
        action = {TKActionPress, 4, 0, nullptr};
        return true;
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(NSApplication::sharedApplication()->runModalForWindow(nullptr), NSModalResponseAbort);
}

TEST_F(ModalSession, EndsWhenAnActionThrows)
{
    const NSAutoreleasePool pool;
    // The target answers apply: neither in respondsToSelector nor in performSelector, so
    // NSObject's handling throws the unrecognized-selector error.
    NSButton* unknown = NSButton::buttonWithTitle("Apply", buttons_.get(), "apply:");
    window_->contentView()->addSubview(unknown);
    TestWindowServer server([](const TKWindowState&, TKUserAction& action) {
        // Element 5 is the Apply button, added after Cancel.
        action = {TKActionPress, 5, 0, nullptr};
        return true;
    });
    EXPECT_EQ(test_support::runtimeErrorOf([&] { run(); }),
              "-[(anonymous namespace)::Buttons apply:]: unrecognized selector sent to instance");
    EXPECT_EQ(NSApplication::sharedApplication()->modalWindow(), nullptr);
}

// Nibs read from a folder of the test's own.
class Nibs : public ToolkitWindows {
protected:
    std::string nibWith(const std::string& text)
    {
        // Every call rewrites the same Test.nib, so a later call replaces what an earlier one
        // wrote.
        const auto path = folder_ / "Test.nib";
        test_support::writeFile(path, text);
        return path.string();
    }

    test_support::TempDir folder_;
};

// An owner with an outlet "box" and the action "ok:".
class Owner : public NSViewController {
public:
    // Weak, so the outlet does not keep the loaded view alive.
    NSWeak<NSView> box;
    int oks = 0;

    // The nib connects outlets through key-value coding; keys other than box fall to
    // NSViewController, which refuses a key it lacks.
    void setValueForKey(const NSKeyValue& value, const std::string& key) override
    {
        if (key == "box")
            box = dynamic_cast<NSView*>(objectValue(value));
        else
            NSViewController::setValueForKey(value, key);
    }
    bool respondsToSelector(const std::string& selector) const override { return selector == "ok:"; }
    void performSelector(const std::string& selector, NSObject* sender) override
    {
        if (selector == "ok:")
            ++oks;
        else
            NSViewController::performSelector(selector, sender);
    }
};

TEST_F(Nibs, BuildTheirViewsAndWireTheOwner)
{
    const NSRef<Owner> owner = NSMake<Owner>();
    const NSRef<NSView> view = loadNib(nibWith(R"({"view": {"class": "NSStackView", "orientation": "vertical",
        "spacing": 4, "edgeInsets": 2, "views": [
          {"class": "NSView", "width": 30, "height": 10, "outlet": "box"},
          {"class": "NSTextField", "label": "Name:"},
          {"class": "NSTextField", "text": "", "hidden": true},
          {"class": "NSButton", "title": "OK", "action": "ok:", "keyEquivalent": "\r", "gravity": "bottom"},
          {"class": "NSButton", "title": "Auto", "type": "checkBox", "gravity": "top"}]}})"),
                                       owner.get());
    // The top group (the leading one) in the nib's order, then the bottom group.
    const auto& views = view->subviews();
    // Views without a gravity join the top group, so the order is box, label, hidden field, Auto,
    // then OK from the bottom group.
    ASSERT_EQ(views.size(), 5u);
    EXPECT_EQ(owner->box.get(), views[0].get());
    EXPECT_EQ(views[1]->userVisibleState().role, TKRoleLabel);
    EXPECT_TRUE(views[2]->isHidden());
    EXPECT_EQ(views[3]->userVisibleState().role, TKRoleCheckBox);
    auto* ok = dynamic_cast<NSButton*>(views[4].get());
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->keyEquivalent(), "\r");
    // The nib names no target, so pressing OK sends ok: to the owner.
    EXPECT_EQ(ok->performUserAction({TKActionPress}), TKActionDone);
    EXPECT_EQ(owner->oks, 1);
    // The OK button is the widest; the hidden field takes no room.
    EXPECT_EQ(view->fittingSize(), (NSSize{80 + 4, 10 + 16 + 18 + 32 + 3 * 4 + 4}));
}

TEST_F(Nibs, ThatDoNotDescribeViewsAreRefused)
{
    const NSRef<Owner> owner = NSMake<Owner>();
    const std::string deep = [] {
        std::string text = R"({"class": "NSView"})";
        for (int i = 0; i < 20; ++i)
            text = R"({"class": "NSStackView", "views": [)" + text + "]}";
        return R"({"view": )" + text + "}";
    }();
    const std::string many = [] {
        std::string views;
        for (int i = 0; i < 300; ++i)
            views += std::string(i ? "," : "") + R"({"class": "NSView"})";
        return R"({"view": {"class": "NSStackView", "views": [)" + views + "]}}";
    }();
    const std::vector<std::pair<std::string, std::string>> nibs = {
        {"NotJson", "{\"view\": "},
        {"NotAnObject", "[]"},
        {"NoView", R"({"views": []})"},
        {"MoreThanAView", R"({"view": {"class": "NSView"}, "other": 1})"},
        {"UnknownClass", R"({"view": {"class": "NSWindow"}})"},
        {"NoClass", R"({"view": {}})"},
        {"UnknownKey", R"({"view": {"class": "NSView", "colour": "red"}})"},
        {"TextAsNumber", R"({"view": {"class": "NSView", "width": "wide"}})"},
        {"NegativeLength", R"({"view": {"class": "NSView", "width": -1}})"},
        {"HugeLength", R"({"view": {"class": "NSStackView", "spacing": 1e300}})"},
        {"ViewsNotAList", R"({"view": {"class": "NSView", "views": {}}})"},
        {"UnknownOrientation", R"({"view": {"class": "NSStackView", "orientation": "diagonal"}})"},
        {"UnknownGravity", R"({"view": {"class": "NSStackView", "views": [{"class": "NSView", "gravity": "up"}]}})"},
        {"UnknownButtonType", R"({"view": {"class": "NSButton", "type": "radio"}})"},
        {"HiddenNotABoolean", R"({"view": {"class": "NSView", "hidden": 1}})"},
        {"OutletTheOwnerLacks", R"({"view": {"class": "NSView", "outlet": "missing"}})"},
        {"TooDeep", deep},
        {"TooMany", many},
        {"TooLarge", R"({"view": {"class": "NSView"}})" + std::string(70000, ' ')},
    };
    // Each refused nib must throw a runtime error starting with "nib ", the path and ": "; the
    // case's name is printed when it does not.
    for (const auto& [what, text] : nibs) {
        const std::string path = nibWith(text);
        const std::string error = test_support::runtimeErrorOf([&] { loadNib(path, owner.get()); });
        // rfind from position 0 can only match at the start, which makes this a prefix check.
        EXPECT_EQ(error.rfind("nib " + path + ": ", 0), 0u) << what << ": " << error;
    }
    EXPECT_NE(test_support::runtimeErrorOf([&] { loadNib((folder_ / "Missing.nib").string(), owner.get()); }),
              "(nothing thrown)");
}

TEST_F(Nibs, AreLoadedByTheirViewControllerOnDemand)
{
    nibWith(R"({"view": {"class": "NSView", "outlet": "box"}})");
    // Made with no nib name or bundle, so view() looks for the "" nib and throws.
    const NSRef<Owner> owner = NSRef<Owner>::adopting(new Owner());
    EXPECT_EQ(test_support::runtimeErrorOf([&] { owner->view(); }), "-[(anonymous namespace)::Owner loadView] could not load the \"\" nib.");

    const NSRef<NSViewController> controller =
        NSMake<NSViewController>("Test", NSBundle::bundleWithPath(folder_.path().string()));
    EXPECT_FALSE(controller->isViewLoaded());
    // A plain NSViewController has no box key, so connecting the outlet fails and the error
    // carries the nib's path.
    EXPECT_EQ(test_support::runtimeErrorOf([&] { controller->view(); }),
              "nib " + (folder_ / "Test.nib").string() +
                  ": [<NSViewController> valueForUndefinedKey:]: this class is not key value coding-compliant for "
                  "the key box.");
    // The failed load left the view unloaded, so after the nib is rewritten the next view() tries
    // again and succeeds.
    nibWith(R"({"view": {"class": "NSView", "width": 5}})");
    ASSERT_NE(controller->view(), nullptr);
    EXPECT_EQ(controller->view()->frame().size.width, 5);
    EXPECT_TRUE(controller->isViewLoaded());
}

} // namespace
