/*
 * A view controller creates its view lazily: view() calls loadView on the first request. loadView
 * finds the named nib in the bundle, loads it with the controller as owner, and retains the
 * resulting view.
 */
#include "platform/appkit/ns_view_controller.h"

#include "platform/appkit/nib_loader.h"

#include <stdexcept>

NSViewController::NSViewController(std::string nibName, NSBundle* bundle)
    : nibName_(std::move(nibName)), bundle_(bundle)
{
}

NSView* NSViewController::view()
{
    if (!view_)
        loadView();
    return view_.get();
}

void NSViewController::setView(NSView* view)
{
    view_ = NSRef<NSView>::retaining(view);
}

void NSViewController::loadView()
{
    const std::string path = bundle_ && !nibName_.empty() ? bundle_->pathForResource(nibName_, "nib") : std::string();
    // No bundle, an empty nib name or a resource the bundle cannot find all end in this exception.
    if (path.empty())
        throw std::runtime_error("-[" + className() + " loadView] could not load the \"" + nibName_ + "\" nib.");
    setView(loadNib(path, this).get());
}
