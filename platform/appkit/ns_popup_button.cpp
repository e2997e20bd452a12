/*
 * Keeps a pop-up's items as retained menu items with a selected index, where -1 means none.
 * Selection by tag or by index is exposed through key-value coding, so bindings can drive it. A
 * user's choice updates the index, pushes both the tag and the index to any bindings, and then
 * sends the action.
 */
#include "platform/appkit/ns_popup_button.h"

#include "platform/appkit/text_metrics.h"

#include <algorithm>

namespace {

constexpr double kArrowsWidth = 32;

} // namespace

// The pullsDown flag is ignored. The frame's height is kept for fittingSize.
NSPopUpButton::NSPopUpButton(NSRect frame, bool) : NSControl(frame), height_(frame.size.height) {}

void NSPopUpButton::addItemWithTitle(const std::string& title)
{
    items_.push_back(NSMake<NSMenuItem>(title));
    // Only the first item, added while nothing is selected, becomes the selection. Later items
    // leave the selection as it is.
    if (items_.size() == 1 && selected_ < 0)
        selected_ = 0;
}

NSMenuItem* NSPopUpButton::lastItem() const
{
    return items_.empty() ? nullptr : items_.back().get();
}

void NSPopUpButton::selectItemAtIndex(int64_t index)
{
    // Any index outside the items, such as 3 with three items, clears the selection rather than
    // keeping the old one.
    selected_ = index >= 0 && index < int64_t(items_.size()) ? index : -1;
}

bool NSPopUpButton::selectItemWithTag(int64_t tag)
{
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [tag](const NSRef<NSMenuItem>& item) { return item->tag() == tag; });
    // When several items share a tag, the first one wins.
    selected_ = found == items_.end() ? -1 : found - items_.begin();
    return selected_ >= 0;
}

int64_t NSPopUpButton::selectedTag() const
{
    // selected_ is either -1 or a valid index, since every place that sets it checks the range and
    // items are never removed.
    return selected_ >= 0 ? items_[size_t(selected_)]->tag() : -1;
}

void NSPopUpButton::sizeToFit()
{
    setFrameSize(fittingSize());
}

NSSize NSPopUpButton::fittingSize() const
{
    double widest = 0;
    for (const NSRef<NSMenuItem>& item : items_)
        widest = std::max(widest, TKTextWidth(item->title()));
    // The width is the widest title plus 32 for the arrows, so titles 40 and 70 wide give 102. The
    // height stays what the frame had.
    return {widest + kArrowsWidth, height_};
}

NSKeyValue NSPopUpButton::valueForKey(const std::string& key) const
{
    if (key == "selectedTag")
        return selectedTag();
    if (key == "selectedIndex")
        return selected_;
    return NSControl::valueForKey(key);
}

void NSPopUpButton::setValueForKey(const NSKeyValue& value, const std::string& key)
{
    if (key == "selectedTag")
        selectItemWithTag(integerValue(value));
    else if (key == "selectedIndex")
        selectItemAtIndex(integerValue(value));
    else
        NSControl::setValueForKey(value, key);
}

TKViewState NSPopUpButton::userVisibleState() const
{
    TKViewState state;
    state.role = TKRolePopUp;
    state.enabled = isEnabled();
    for (const NSRef<NSMenuItem>& item : items_)
        state.items.push_back(item->title());
    state.selectedItem = int(selected_);
    if (selected_ >= 0)
        state.title = items_[size_t(selected_)]->title();
    return state;
}

TKActionResult NSPopUpButton::performUserAction(const TKViewAction& action)
{
    // Choices for a disabled pop-up, or for an item outside the list, are ignored.
    if (action.kind != TKActionChooseItem || !isEnabled() || action.item < 0 || size_t(action.item) >= items_.size())
        return TKActionIgnored;
    selected_ = action.item;
    // Both attributes are pushed, and pushBoundValue skips whichever one is not bound.
    pushBoundValue("selectedTag", selectedTag());
    pushBoundValue("selectedIndex", selected_);
    sendAction();
    return TKActionDone;
}
