#pragma once

// Controls: views the user works, which may be disabled and which send an action to a target.

#include "platform/appkit/ns_view.h"

#include <string>

class NSControl : public NSView {
public:
    using NSView::NSView;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    NSObject* target() const { return target_.get(); }
    void setTarget(NSObject* target) { target_ = target; }
    const std::string& action() const { return action_; }
    void setAction(const std::string& action) { action_ = action; }

    // Sends the action to the target; nothing when either is missing.
    void sendAction();

    // "enabled", and what subclasses add.
    NSKeyValue valueForKey(const std::string& key) const override;
    void setValueForKey(const NSKeyValue& value, const std::string& key) override;

private:
    bool enabled_ = true;
    NSWeak<NSObject> target_;
    std::string action_;
};
