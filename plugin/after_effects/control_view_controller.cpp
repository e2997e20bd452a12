/*
 * Holds one control's five values and exposes them by key name. Each setter stores its value and
 * then posts the change for that key. Only selectedTag and doubleValue also tell the delegate, and
 * they do it first, so the delegate sees the new value before any observer of the key does.
 * valueForKey and setValueForKey map the same five key strings onto these getters and setters. Any
 * other key is passed on to NSViewController.
 */
#include "plugin/after_effects/control_view_controller.h"

// A new control starts enabled and without auto.
REZIZControlViewController::REZIZControlViewController() : NSViewController()
{
    enabled_ = true;
    useAuto_ = false;
}

void REZIZControlViewController::setSelectedTag(int64_t tag)
{
    selectedTag_ = tag;
    tellDelegate();
    didChangeValueForKey("selectedTag");
}

void REZIZControlViewController::setDoubleValue(double value)
{
    doubleValue_ = value;
    tellDelegate();
    didChangeValueForKey("doubleValue");
}

void REZIZControlViewController::setControlIdentifier(int32_t identifier)
{
    controlIdentifier_ = identifier;
    didChangeValueForKey("controlIdentifier");
}

void REZIZControlViewController::setEnabled(bool enabled)
{
    enabled_ = enabled;
    didChangeValueForKey("enabled");
}

void REZIZControlViewController::setUseAuto(bool useAuto)
{
    useAuto_ = useAuto;
    didChangeValueForKey("useAuto");
}

void REZIZControlViewController::setDelegate(NSObject* delegate)
{
    delegate_ = delegate;
}

void REZIZControlViewController::tellDelegate()
{
    // A delegate that is null or not a KTSControlDelegate is skipped without notice.
    if (auto* delegate = dynamic_cast<KTSControlDelegate*>(delegate_.get()))
        delegate->controlValueDidChange(this);
}

NSKeyValue REZIZControlViewController::valueForKey(const std::string& key) const
{
    if (key == "selectedTag")
        return selectedTag();
    if (key == "doubleValue")
        return doubleValue();
    // Widened so that it answers in the same integer type as selectedTag.
    if (key == "controlIdentifier")
        return int64_t(controlIdentifier());
    if (key == "enabled")
        return enabled();
    if (key == "useAuto")
        return useAuto();
    return NSViewController::valueForKey(key);
}

void REZIZControlViewController::setValueForKey(const NSKeyValue& value, const std::string& key)
{
    // Going through the setters means a keyed change also tells the delegate and posts the change,
    // exactly as a direct call does.
    if (key == "selectedTag")
        setSelectedTag(integerValue(value));
    else if (key == "doubleValue")
        setDoubleValue(::doubleValue(value));
    else if (key == "controlIdentifier")
        setControlIdentifier(int32_t(integerValue(value)));
    else if (key == "enabled")
        setEnabled(boolValue(value));
    else if (key == "useAuto")
        setUseAuto(boolValue(value));
    else
        NSViewController::setValueForKey(value, key);
}
