/*
 * Flattens a window's visible view tree into the C records the window server reads, and keeps
 * alive everything those records point to. Strings live in texts_, item pointer arrays in
 * itemLists_, and retained views in views_, indexed like the elements. Deques never move earlier
 * entries on append, so pointers already handed out stay valid. An action names an element by
 * index and is delivered to the matching retained view.
 */
#include "platform/appkit/window_snapshot.h"

TKWindowSnapshot::TKWindowSnapshot(const NSWindow& window, TKActionResult lastResult)
{
    // A hidden or absent content view leaves the snapshot with no elements.
    if (NSView* content = window.contentView(); content && !content->isHidden())
        add(*content, -1);
    state_.title = kept(window.title());
    state_.styleMask = window.styleMask();
    state_.contentWidth = window.contentSize().width;
    state_.contentHeight = window.contentSize().height;
    state_.elementCount = int32_t(elements_.size());
    // Taken only after every add, since pushing onto elements_ may reallocate it.
    state_.elements = elements_.data();
    state_.lastActionResult = lastResult;
}

const char* TKWindowSnapshot::kept(const std::string& text)
{
    return texts_.emplace_back(text).c_str();
}

void TKWindowSnapshot::add(NSView& view, int parent)
{
    const TKViewState shown = view.userVisibleState();
    TKElement element{};
    element.role = shown.role;
    element.parent = parent;
    element.enabled = shown.enabled ? 1 : 0;
    element.title = kept(shown.title);
    element.text = kept(shown.text);
    element.state = shown.state;
    element.value = shown.value;
    element.minValue = shown.minValue;
    element.maxValue = shown.maxValue;
    std::vector<const char*>& items = itemLists_.emplace_back();
    for (const std::string& item : shown.items)
        items.push_back(kept(item));
    element.itemCount = int32_t(items.size());
    element.items = items.data();
    element.selectedItem = shown.selectedItem;
    // The index is taken before the push so that children record this element as their parent; the
    // depth-first order puts each parent before its children.
    const int index = int(elements_.size());
    elements_.push_back(element);
    views_.push_back(NSRef<NSView>::retaining(&view));
    for (const NSRef<NSView>& subview : view.subviews())
        if (!subview->isHidden())
            add(*subview, index);
}

TKActionResult TKWindowSnapshot::perform(const TKUserAction& action)
{
    // Indices outside the elements and unknown kinds are answered as ignored, without reaching a
    // view.
    if (action.element < 0 || size_t(action.element) >= views_.size() || action.kind < TKActionPress ||
        action.kind > TKActionDecrement)
        return TKActionIgnored;
    TKViewAction viewAction{TKActionKind(action.kind), action.item, action.text ? action.text : ""};
    // The view stays alive for the action even if the action takes it out of the window.
    const NSRef<NSView> view = views_[size_t(action.element)];
    return view->performUserAction(viewAction);
}
