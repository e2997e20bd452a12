/*
 * Holds the nib's view controller and the rows added to its stack. The controller's change handler
 * calls validateChange with the changed row's identifier, and only a sub-type change updates the
 * Quality row, from the codec's details. Rows are found by a linear search on their identifiers.
 */
#include "plugin/after_effects/ui_view.h"

#include "plugin/after_effects/dialog_tags.h"

#include <stdexcept>

namespace {

constexpr const char* kNibName = "SettingsViewController";

bool hasQualitySetting(const CodecDetails& details, const std::array<char, 4>& subType)
{
    try {
        // Only std::out_of_range is treated as "no quality"; any other exception passes to the
        // caller.
        return details.hasQualityForSubType(subType);
    } catch (const std::out_of_range&) {
        // A project can hold a sub-type the codec no longer lists; the user can still choose one
        // it does.
        return false;
    }
}

} // namespace

UIView::UIView(const CodecDetails& details, NSBundle* bundle)
    : details_(details), viewController_(NSMake<VUDUZOZEViewController>(kNibName, bundle))
{
    viewController_->setChangeHandler(
        [this](VUDUZOZEViewController*, REZIZControlViewController* row) { validateChange(row->controlIdentifier()); });
    viewController_->view();
}

UIView::~UIView()
{
    rows_.clear();
    viewController_.reset();
}

void UIView::addItem(UIValueItem item)
{
    item.setDelegate(viewController_.get());
    if (NSStackView* stack = viewController_->stackView())
        stack->addView(item.getContainerView(), NSStackViewGravityTop);
    // getItem returns pointers into this vector, and push_back can move its elements, so no row
    // pointer may be held across addItem.
    rows_.push_back(std::move(item));
}

void UIView::validate()
{
    for (const UIValueItem& row : rows_)
        validateChange(row.getIdentifier());
}

void UIView::validateChange(int32_t identifier)
{
    // Any other row's change is ignored, so validate does work only when it reaches the sub-type
    // row.
    if (identifier != kSubTypeRow)
        return;
    const UIValueItem* subTypes = getItem(kSubTypeRow);
    UIValueItem* quality = getItem(kQualityRow);
    if (subTypes && quality)
        quality->setEnabled(hasQualitySetting(details_, fromTag(subTypes->getSelectedMenuItemTag())));
}

UIValueItem* UIView::getItem(int32_t identifier)
{
    for (UIValueItem& row : rows_)
        if (row.getIdentifier() == identifier)
            return &row;
    return nullptr;
}

NSView* UIView::getView()
{
    return viewController_->view();
}
