#pragma once

// Buttons: push buttons that send their action, and check boxes that also switch on and off.

#include "platform/appkit/ns_control.h"

#include <string>

class NSButton : public NSControl {
public:
    enum class Kind { push, checkBox };

    NSButton(Kind kind, std::string title);

    // Autoreleased. The target and action may be null and empty.
    static NSButton* buttonWithTitle(const std::string& title, NSObject* target, const std::string& action);
    static NSButton* checkboxWithTitle(const std::string& title, NSObject* target, const std::string& action);

    Kind kind() const { return kind_; }
    const std::string& title() const { return title_; }
    // 0 off, 1 on.
    int state() const { return state_; }
    void setState(int state) { state_ = state ? 1 : 0; }
    // The key that presses the button ("\r" Return, "\x1b" Escape).
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(const std::string& key) { keyEquivalent_ = key; }

    NSSize fittingSize() const override;

    // "value" (a check box's state; a binding's attribute) and "state".
    NSKeyValue valueForKey(const std::string& key) const override;
    void setValueForKey(const NSKeyValue& value, const std::string& key) override;

    TKViewState userVisibleState() const override;
    // Pressing: a check box switches and hands its state to the "value" binding; then the action is
    // sent.
    TKActionResult performUserAction(const TKViewAction& action) override;

private:
    Kind kind_;
    std::string title_;
    int state_ = 0;
    std::string keyEquivalent_;
};
