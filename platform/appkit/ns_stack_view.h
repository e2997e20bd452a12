#pragma once

// Stack views: their views one after another, in a row or a column.

#include "platform/appkit/ns_view.h"

#include <vector>

enum NSUserInterfaceLayoutOrientation : int {
    NSUserInterfaceLayoutOrientationHorizontal = 0,
    NSUserInterfaceLayoutOrientationVertical = 1,
};

// Where in the stack a view goes: the top (or leading) group first, then the centre, then the
// bottom (or trailing) group.
enum NSStackViewGravity : int {
    NSStackViewGravityTop = 1,
    NSStackViewGravityLeading = 1,
    NSStackViewGravityCenter = 2,
    NSStackViewGravityBottom = 3,
    NSStackViewGravityTrailing = 3,
};

class NSStackView : public NSView {
public:
    NSStackView() = default;

    // Autoreleased: a horizontal stack of `views` in the leading group.
    static NSStackView* stackViewWithViews(const std::vector<NSView*>& views);

    // addView:inGravity: the view goes last in its group (retained, a subview of the stack).
    void addView(NSView* view, NSStackViewGravity gravity);
    // Every subview of a stack is one of its views: this one goes last in the leading group.
    void addSubview(NSView* view) override;

    int orientation() const { return orientation_; }
    void setOrientation(int orientation) { orientation_ = orientation; }
    double spacing() const { return spacing_; }
    void setSpacing(double spacing) { spacing_ = spacing; }
    NSEdgeInsets edgeInsets() const { return edgeInsets_; }
    void setEdgeInsets(NSEdgeInsets insets) { edgeInsets_ = insets; }

    // Along the stack, the views' fitting sizes with the spacing between them; across it, the
    // largest; the insets around both. Hidden views take no room.
    NSSize fittingSize() const override;

    TKViewState userVisibleState() const override;

protected:
    void willRemoveSubview(NSView* subview) override;

private:
    std::vector<int> gravities_;  // by subview
    int orientation_ = NSUserInterfaceLayoutOrientationHorizontal;
    double spacing_ = 8;
    NSEdgeInsets edgeInsets_;
};
