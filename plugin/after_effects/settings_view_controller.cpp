/*
 * Ties the nib-loaded options view to the modal loop. Its buttons end the modal session with a
 * code, and row changes go to an optional handler. Key-value and selector calls for its outlet and
 * actions are answered here, and any others pass to the base controller.
 */
#include "plugin/after_effects/settings_view_controller.h"

#include "platform/appkit/ns_application.h"

namespace {

constexpr NSModalResponse kOK = 1;
constexpr NSModalResponse kCancel = 0;

} // namespace

VUDUZOZEViewController::VUDUZOZEViewController(std::string nibName, NSBundle* bundle)
    : NSViewController(std::move(nibName), bundle)
{
}

void VUDUZOZEViewController::ok(NSObject*)
{
    NSApplication::sharedApplication()->stopModalWithCode(kOK);
}

void VUDUZOZEViewController::cancel(NSObject*)
{
    NSApplication::sharedApplication()->stopModalWithCode(kCancel);
}

void VUDUZOZEViewController::controlValueDidChange(REZIZControlViewController* sender)
{
    // With no handler set, a change is dropped.
    if (changeHandler_)
        changeHandler_(this, sender);
}

NSKeyValue VUDUZOZEViewController::valueForKey(const std::string& key) const
{
    // Given back as a plain object, so the base's key-value machinery can carry it.
    if (key == "stackView")
        return static_cast<NSObject*>(stackView());
    return NSViewController::valueForKey(key);
}

void VUDUZOZEViewController::setValueForKey(const NSKeyValue& value, const std::string& key)
{
    // An outlet connected to something other than a stack counts as not connected.
    if (key == "stackView")
        setStackView(dynamic_cast<NSStackView*>(objectValue(value)));
    else
        NSViewController::setValueForKey(value, key);
}

bool VUDUZOZEViewController::respondsToSelector(const std::string& selector) const
{
    // Both actions are claimed here, so the nib's buttons can be connected to `ok` and `cancel`.
    return selector == "ok:" || selector == "cancel:" || NSViewController::respondsToSelector(selector);
}

void VUDUZOZEViewController::performSelector(const std::string& selector, NSObject* argument)
{
    // Must match the selectors that `respondsToSelector` claims, or a claimed action would fall
    // through to the base.
    if (selector == "ok:")
        ok(argument);
    else if (selector == "cancel:")
        cancel(argument);
    else
        NSViewController::performSelector(selector, argument);
}
