/*
 * Stacks subviews in order of gravity, keeping gravities_ parallel to the subview list so that
 * each index holds the gravity of the subview at that index. addView inserts a view after every
 * view of equal or lower gravity, and willRemoveSubview drops the matching entry. fittingSize sums
 * the visible subviews along the orientation, takes the largest across it, and adds spacing and
 * edge insets.
 */
#include "platform/appkit/ns_stack_view.h"

#include <algorithm>

NSStackView* NSStackView::stackViewWithViews(const std::vector<NSView*>& views)
{
    NSStackView* stack = NSMakeAutoreleased<NSStackView>();
    for (NSView* view : views)
        stack->addView(view, NSStackViewGravityLeading);
    return stack;
}

void NSStackView::addView(NSView* view, NSStackViewGravity gravity)
{
    if (!view || view == this)
        return;
    // A view already in the stack moves to its new place.
    const NSRef<NSView> keep = NSRef<NSView>::retaining(view);
    view->removeFromSuperview();
    // upper_bound places the view after every view of equal gravity. With gravities {0,0,1}, a new
    // gravity-0 view goes at index 2, and the list stays sorted.
    const size_t index = size_t(std::upper_bound(gravities_.begin(), gravities_.end(), int(gravity)) - gravities_.begin());
    insertSubview(view, index);
    gravities_.insert(gravities_.begin() + std::ptrdiff_t(index), int(gravity));
}

void NSStackView::addSubview(NSView* view)
{
    // Plain addSubview goes through the gravity bookkeeping, so gravities_ stays parallel to the
    // subviews.
    addView(view, NSStackViewGravityLeading);
}

void NSStackView::willRemoveSubview(NSView* subview)
{
    const auto& views = subviews();
    const auto at = std::find_if(views.begin(), views.end(), [subview](const NSRef<NSView>& view) { return view.get() == subview; });
    if (at != views.end())
        gravities_.erase(gravities_.begin() + (at - views.begin()));
}

NSSize NSStackView::fittingSize() const
{
    const bool vertical = orientation_ == NSUserInterfaceLayoutOrientationVertical;
    double along = 0;
    double across = 0;
    int shown = 0;
    for (const NSRef<NSView>& view : subviews()) {
        if (view->isHidden())
            continue;
        const NSSize size = view->fittingSize();
        along += vertical ? size.height : size.width;
        across = std::max(across, vertical ? size.width : size.height);
        ++shown;
    }
    // Spacing goes only between shown views, so three shown views with spacing 8 add 16.
    if (shown > 1)
        along += spacing_ * (shown - 1);
    const double width = (vertical ? across : along) + edgeInsets_.left + edgeInsets_.right;
    const double height = (vertical ? along : across) + edgeInsets_.top + edgeInsets_.bottom;
    return {width, height};
}

TKViewState NSStackView::userVisibleState() const
{
    TKViewState state;
    state.role = TKRoleStack;
    return state;
}
