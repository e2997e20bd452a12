// The options window's rows and its content's controller, keeping the Quality row's enabled state
// in step with the chosen sub-type.
#pragma once

#include "plugin/after_effects/settings_view_controller.h"
#include "plugin/after_effects/ui_value_item.h"

#include "codec_registration/codec_details.h"

#include <cstdint>
#include <vector>

// Row identifiers.
enum : int32_t { kSubTypeRow = 0, kQualityRow = 1, kChunksRow = 2 };

class UIView {
public:
    // The content's controller from the nib "SettingsViewController" of `bundle`, its view loaded
    // at once so that the rows have their stack. `details` decides which sub-types have a quality
    // setting; both must outlive the UIView. Throws std::runtime_error when the nib cannot be loaded.
    UIView(const CodecDetails& details, NSBundle* bundle);
    // The rows go first (each releasing its controller), then the content's controller.
    ~UIView();
    // The controller's change handler refers to this object: it never moves.
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // The row's delegate becomes the content's controller and its view goes last into the stack
    // (when the nib gave one).
    void addItem(UIValueItem item);
    // validateChange for every row, in row order.
    void validate();
    // Only the sub-type row's changes matter: the Quality row, when there is one, is enabled
    // exactly when the chosen sub-type has a quality setting. A sub-type the codec does not list
    // has none.
    void validateChange(int32_t identifier);
    // The row, or null.
    UIValueItem* getItem(int32_t identifier);
    NSView* getView();

private:
    const CodecDetails& details_;
    NSRef<VUDUZOZEViewController> viewController_;
    std::vector<UIValueItem> rows_;
};
