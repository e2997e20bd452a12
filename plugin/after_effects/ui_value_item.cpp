/*
 * Builds each options-window row as a stack view over a REZIZControlViewController of its own. The
 * AppKit controls are bound to the controller's properties (selectedTag, doubleValue, useAuto,
 * enabled), so the controller holds the row's value and every getter reads it from there rather
 * than from a control. Pop-up rows turn their items into tags with makeTag and share makePopUp.
 * The stepper row binds its field and stepper to one number and, when Auto is shown, disables both
 * while Auto is checked.
 */
#include "plugin/after_effects/ui_value_item.h"

#include "plugin/after_effects/dialog_tags.h"

#include "platform/appkit/ns_button.h"
#include "platform/appkit/ns_number_formatter.h"
#include "platform/appkit/ns_popup_button.h"
#include "platform/appkit/ns_stack_view.h"
#include "platform/appkit/ns_stepper.h"
#include "platform/appkit/ns_value_transformer.h"

#include <cmath>
#include <limits>

namespace {

// Only an initial frame: the pop-up is sized to fit its titles once they are added.
constexpr NSRect kPopUpFrame{{0, 0}, {80, 25}};

// Binding options that invert a boolean, so a control whose enabled state is bound to useAuto
// through them is enabled exactly when useAuto is false.
NSBindingOptions negated()
{
    return {NSValueTransformer::valueTransformerForName(NSNegateBooleanTransformerName)};
}

} // namespace

UIValueItem::UIValueItem(int32_t identifier, const std::string& label, const CodeNames& items, int64_t initialTag)
{
    // Both pop-up constructors reduce their items to (tag, title) pairs in the container's order;
    // the map's order is ascending by value.
    std::vector<std::pair<int64_t, std::string>> tagged;
    for (const auto& [code, name] : items)
        tagged.emplace_back(makeTag(code), name);
    makePopUp(identifier, label, tagged, initialTag);
}

UIValueItem::UIValueItem(int32_t identifier, const std::string& label, const std::map<int, std::string>& items,
                         int64_t initialTag)
{
    std::vector<std::pair<int64_t, std::string>> tagged;
    for (const auto& [value, name] : items)
        tagged.emplace_back(makeTag(value), name);
    makePopUp(identifier, label, tagged, initialTag);
}

void UIValueItem::makePopUp(int32_t identifier, const std::string& label,
                            const std::vector<std::pair<int64_t, std::string>>& items, int64_t initialTag)
{
    controller_ = NSMake<REZIZControlViewController>();
    const NSRef<NSPopUpButton> popUp = NSMake<NSPopUpButton>(kPopUpFrame, false);
    for (const auto& [tag, title] : items) {
        popUp->addItemWithTitle(title);
        // The tag goes on the item just added, so each menu item carries the tag of its own pair.
        popUp->lastItem()->setTag(tag);
    }
    popUp->sizeToFit();
    controller_->setControlIdentifier(identifier);
    // Set on the controller before the bindings, so the bound pop-up takes its selection from the
    // controller.
    controller_->setSelectedTag(initialTag);
    // Pop-up rows have no Auto box; this keeps getUseAuto false for them.
    controller_->setUseAuto(false);
    popUp->bind("selectedTag", controller_.get(), "selectedTag");
    popUp->bind("enabled", controller_.get(), "enabled");
    controller_->setView(NSStackView::stackViewWithViews({makeLabel(label), popUp.get()}));
}

UIValueItem::UIValueItem(int32_t identifier, const std::string& label, int minimum, int maximum, int initial,
                         bool showAuto, bool initialAuto)
    : controller_(NSMake<REZIZControlViewController>())
{
    controller_->setControlIdentifier(identifier);
    // Stored before the stepper and field are bound, so both start from the initial value.
    controller_->setDoubleValue(initial);
    controller_->setUseAuto(initialAuto);

    const NSRef<NSStepper> stepper = NSMake<NSStepper>();
    stepper->setMaxValue(maximum);
    stepper->setMinValue(minimum);
    stepper->bind("value", controller_.get(), "doubleValue");

    const NSRef<NSNumberFormatter> formatter = NSMake<NSNumberFormatter>();
    // Plain integers without grouping; the minimum and maximum make the field refuse values
    // outside the stepper's range.
    formatter->setNumberStyle(NSNumberFormatterNoStyle);
    formatter->setMinimum(minimum);
    formatter->setMaximum(maximum);

    // Made with the widest value, so that it fits every value.
    NSTextField* field = NSTextField::textFieldWithString(formatter->stringFromNumber(maximum));
    field->setFormatter(formatter.get());
    field->sizeToFit();
    field->bind("value", controller_.get(), "doubleValue");
    // Set after binding, so the field shows the initial value rather than the maximum it was sized
    // with.
    field->setStringValue(formatter->stringFromNumber(initial));

    std::vector<NSView*> views{makeLabel(label)};
    if (showAuto) {
        NSButton* autoBox = NSButton::checkboxWithTitle("Auto", nullptr, {});
        autoBox->bind("value", controller_.get(), "useAuto");
        // Both controls are enabled only while Auto is off; without the Auto box they stay
        // enabled.
        field->bind("enabled", controller_.get(), "useAuto", negated());
        stepper->bind("enabled", controller_.get(), "useAuto", negated());
        views.push_back(autoBox);
    }
    // The row reads label, Auto box (when shown), number field, stepper.
    views.push_back(field);
    views.push_back(stepper.get());
    controller_->setView(NSStackView::stackViewWithViews(views));
}

void UIValueItem::setDelegate(NSObject* delegate)
{
    controller_->setDelegate(delegate);
}

NSView* UIValueItem::getContainerView() const
{
    return controller_->view();
}

int32_t UIValueItem::getIdentifier() const
{
    return controller_->controlIdentifier();
}

int32_t UIValueItem::getSelectedMenuItemTag() const
{
    return int32_t(controller_->selectedTag());
}

bool UIValueItem::getUseAuto() const
{
    return controller_->useAuto();
}

int32_t UIValueItem::getStepperValue() const
{
    // Truncates, then clamps into range: NaN gives 0, 2.9 gives 2, -2.9 gives -2 and 3e9 gives
    // 2147483647.
    const double value = std::trunc(controller_->doubleValue());
    if (std::isnan(value))
        return 0;
    // Clamping before the cast keeps out-of-range doubles from being converted, which would be
    // undefined behaviour.
    if (value <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

void UIValueItem::setEnabled(bool enabled)
{
    controller_->setEnabled(enabled);
}

NSTextField* UIValueItem::makeLabel(const std::string& text)
{
    // "Chunks" becomes "Chunks:", while "Chunks:" stays as it is.
    return NSTextField::labelWithString(text.ends_with(':') ? text : text + ":");
}
