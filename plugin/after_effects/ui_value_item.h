// One row of the options window: a pop-up menu, or a stepper with a number field and an optional
// Auto check box, over a row controller of its own.
#pragma once

#include "plugin/after_effects/control_view_controller.h"

#include "platform/appkit/ns_text_field.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class UIValueItem {
public:
    using CodeNames = std::vector<std::pair<std::array<char, 4>, std::string>>;

    // A pop-up of the codes' names, each item tagged with makeTag of its code.
    UIValueItem(int32_t identifier, const std::string& label, const CodeNames& items, int64_t initialTag);
    // A pop-up of the names by value, in ascending value order, each item tagged with its value.
    UIValueItem(int32_t identifier, const std::string& label, const std::map<int, std::string>& items,
                int64_t initialTag);
    // A stepper from `minimum` to `maximum` with a number field, and the Auto box when `showAuto`;
    // the field and the stepper are enabled exactly when Auto is off.
    UIValueItem(int32_t identifier, const std::string& label, int minimum, int maximum, int initial, bool showAuto,
                bool initialAuto);

    // Moved, never copied: the move takes the controller over.
    UIValueItem(UIValueItem&&) = default;
    UIValueItem& operator=(UIValueItem&&) = default;
    UIValueItem(const UIValueItem&) = delete;
    UIValueItem& operator=(const UIValueItem&) = delete;

    // The row controller's delegate (weak); until it has one, nothing the row does notifies anyone.
    void setDelegate(NSObject* delegate);
    NSView* getContainerView() const;
    int32_t getIdentifier() const;
    // The selected tag as a 32-bit integer (a tag of four bytes keeps its bytes).
    int32_t getSelectedMenuItemTag() const;
    bool getUseAuto() const;
    // The number truncated toward zero, within the 32-bit range.
    int32_t getStepperValue() const;
    void setEnabled(bool enabled);

    // Autoreleased: the label text with a colon, unless it already ends with one.
    static NSTextField* makeLabel(const std::string& text);

private:
    void makePopUp(int32_t identifier, const std::string& label,
                   const std::vector<std::pair<int64_t, std::string>>& items, int64_t initialTag);

    NSRef<REZIZControlViewController> controller_;
};
