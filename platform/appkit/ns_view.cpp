/*
 * Views form a tree: each holds strong references to its subviews and a weak one to its superview.
 * insertSubview and removeFromSuperview keep both sides in step, and willRemoveSubview lets a
 * subclass react before a child leaves.
 */
#include "platform/appkit/ns_view.h"

#include <algorithm>

NSView::NSView(NSRect frame) : frame_(frame) {}

void NSView::addSubview(NSView* view)
{
    insertSubview(view, subviews_.size());
}

void NSView::insertSubview(NSView* view, size_t index)
{
    if (!view || view == this)
        return;
    // Retaining first keeps the view alive while removeFromSuperview drops the old parent's
    // reference, which may be the last one.
    const NSRef<NSView> keep = NSRef<NSView>::retaining(view);
    view->removeFromSuperview();
    // An index past the end is clamped, so the view is appended.
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(std::min(index, subviews_.size())), keep);
    view->superview_ = this;
}

void NSView::removeFromSuperview()
{
    NSView* parent = superview_.get();
    if (!parent)
        return;
    superview_ = nullptr;
    // The hook runs while the view is still among the parent's subviews.
    parent->willRemoveSubview(this);
    auto& siblings = parent->subviews_;
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [this](const NSRef<NSView>& sibling) { return sibling.get() == this; });
    if (found != siblings.end())
        siblings.erase(found);  // may release this view: nothing of it is used afterwards
}

void NSView::willRemoveSubview(NSView*) {}

NSSize NSView::fittingSize() const
{
    return frame_.size;
}

TKViewState NSView::userVisibleState() const
{
    return {};
}

TKActionResult NSView::performUserAction(const TKViewAction&)
{
    return TKActionIgnored;
}
