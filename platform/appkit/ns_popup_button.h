#pragma once

// Pop-up buttons: one item of a list chosen.

#include "platform/appkit/ns_control.h"
#include "platform/appkit/ns_menu_item.h"

#include <cstdint>
#include <string>
#include <vector>

class NSPopUpButton : public NSControl {
public:
    // Only pop-ups (pullsDown NO) are known to this toolkit.
    NSPopUpButton(NSRect frame, bool pullsDown);

    // Adds an item at the end; the first item of an empty pop-up becomes the selection.
    void addItemWithTitle(const std::string& title);
    NSMenuItem* lastItem() const;

    // The selection's index, -1 when nothing is selected.
    int64_t indexOfSelectedItem() const { return selected_; }
    // -1 (or out of range) selects nothing.
    void selectItemAtIndex(int64_t index);
    // Selects the first item with `tag`; with none, nothing is selected and the answer is false.
    bool selectItemWithTag(int64_t tag);
    // The selection's tag, -1 when nothing is selected.
    int64_t selectedTag() const;

    // As wide as the widest title and the arrows, as high as the frame it was made with.
    void sizeToFit();
    NSSize fittingSize() const override;

    // "selectedTag" (a binding's attribute), "selectedIndex" and "enabled".
    NSKeyValue valueForKey(const std::string& key) const override;
    void setValueForKey(const NSKeyValue& value, const std::string& key) override;

    TKViewState userVisibleState() const override;
    // Choosing an item: it becomes the selection, its tag goes to the "selectedTag" binding, and
    // the action is sent.
    TKActionResult performUserAction(const TKViewAction& action) override;

private:
    std::vector<NSRef<NSMenuItem>> items_;
    int64_t selected_ = -1;
    double height_;
};
