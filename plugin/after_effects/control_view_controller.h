// The values of one row of the options window, to which the row's controls are bound.
#pragma once

#include "platform/appkit/ns_view_controller.h"

#include <atomic>
#include <cstdint>

class REZIZControlViewController;

// How a row reports a change.
class KTSControlDelegate {
public:
    virtual void controlValueDidChange(REZIZControlViewController* sender) = 0;

protected:
    ~KTSControlDelegate() = default;
};

// Every property reaches the controls bound to it (key-value observing), but only the setters of
// selectedTag and doubleValue tell the delegate: the user's choice of an item or a number is a
// change the window answers, the other properties are its answers and the Auto box's state.
class REZIZControlViewController : public NSViewController {
public:
    // init, which passes through initWithNibName:bundle: with no nib: enabled YES, useAuto NO.
    REZIZControlViewController();

    int64_t selectedTag() const { return selectedTag_; }
    void setSelectedTag(int64_t tag);
    double doubleValue() const { return doubleValue_; }
    void setDoubleValue(double value);
    int32_t controlIdentifier() const { return controlIdentifier_; }
    void setControlIdentifier(int32_t identifier);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool useAuto() const { return useAuto_; }
    void setUseAuto(bool useAuto);

    // Weak. An object that does not conform to KTSControlDelegate is never told anything.
    NSObject* delegate() const { return delegate_.get(); }
    void setDelegate(NSObject* delegate);

    NSKeyValue valueForKey(const std::string& key) const override;
    void setValueForKey(const NSKeyValue& value, const std::string& key) override;

private:
    void tellDelegate();

    std::atomic<int64_t> selectedTag_{0};
    std::atomic<double> doubleValue_{0};
    std::atomic<int32_t> controlIdentifier_{0};
    std::atomic<bool> enabled_{false};
    std::atomic<bool> useAuto_{false};
    NSWeak<NSObject> delegate_;
};
