/*
 * Holds a control's enabled flag, target and action, and answers "enabled" through key-value
 * coding, passing every other key on to NSView.
 */
#include "platform/appkit/ns_control.h"

void NSControl::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // Runs after the flag is stored, so observers and bindings on "enabled" read the new value.
    didChangeValueForKey("enabled");
}

void NSControl::sendAction()
{
    if (NSObject* target = target_.get(); target && !action_.empty())
        target->performSelector(action_, this);
}

NSKeyValue NSControl::valueForKey(const std::string& key) const
{
    if (key == "enabled")
        return enabled_;
    return NSView::valueForKey(key);
}

void NSControl::setValueForKey(const NSKeyValue& value, const std::string& key)
{
    if (key == "enabled")
        setEnabled(boolValue(value));
    else
        NSView::setValueForKey(value, key);
}
