// The options window's content: loaded from the nib "SettingsViewController", holding the stack
// the rows go into and the OK and Cancel buttons.
#pragma once

#include "plugin/after_effects/control_view_controller.h"

#include "platform/appkit/ns_stack_view.h"

#include <functional>
#include <string>

class VUDUZOZEViewController : public NSViewController, public KTSControlDelegate {
public:
    using ChangeHandler = std::function<void(VUDUZOZEViewController*, REZIZControlViewController*)>;

    // initWithNibName:bundle:; the nib is loaded when the view is first asked for.
    VUDUZOZEViewController(std::string nibName, NSBundle* bundle);

    // The nib's outlet (weak): the stack the rows go into. Null when the nib has none.
    NSStackView* stackView() const { return stackView_.get(); }
    void setStackView(NSStackView* stackView) { stackView_ = stackView; }

    // Copied; runs for every change a row reports.
    void setChangeHandler(ChangeHandler handler) { changeHandler_ = std::move(handler); }

    // The nib's buttons: the modal session ends with 1 (OK) or 0 (Cancel).
    void ok(NSObject* sender);
    void cancel(NSObject* sender);

    void controlValueDidChange(REZIZControlViewController* sender) override;

    // The outlet "stackView".
    NSKeyValue valueForKey(const std::string& key) const override;
    void setValueForKey(const NSKeyValue& value, const std::string& key) override;
    // "ok:" and "cancel:".
    bool respondsToSelector(const std::string& selector) const override;
    void performSelector(const std::string& selector, NSObject* argument) override;

private:
    NSWeak<NSStackView> stackView_;
    ChangeHandler changeHandler_;
};
