#pragma once

// View controllers: the owner of a view, loaded from a nib when one is named.

#include "platform/appkit/ns_bundle.h"
#include "platform/appkit/ns_view.h"

#include <string>

class NSViewController : public NSObject {
public:
    // initWithNibName:bundle: (the plain init passes through here with no nib). The nib is looked
    // for in `bundle`; the controller is its owner.
    explicit NSViewController(std::string nibName = {}, NSBundle* bundle = nullptr);

    const std::string& nibName() const { return nibName_; }

    // The view, loaded (loadView) on the first request when none was set. Throws std::runtime_error
    // when it cannot be loaded.
    NSView* view();
    // Retained.
    void setView(NSView* view);
    bool isViewLoaded() const { return bool(view_); }

protected:
    // Builds the view from the nib, connecting its outlets and actions to this controller.
    virtual void loadView();

private:
    std::string nibName_;
    NSBundle* bundle_;
    NSRef<NSView> view_;
};
