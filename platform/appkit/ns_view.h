#pragma once

// Views: rectangles in a window, each holding its subviews.

#include "platform/appkit/ns_geometry.h"
#include "platform/appkit/ns_object.h"
#include "platform/appkit/window_server.h"

#include <string>
#include <vector>

// What the user sees of a view and what the window server shows of it.
struct TKViewState {
    TKElementRole role = TKRoleView;
    bool enabled = true;
    std::string title;
    std::string text;
    int state = 0;
    double value = 0;
    double minValue = 0;
    double maxValue = 0;
    std::vector<std::string> items;
    int selectedItem = -1;
};

// One thing the user does to a view.
struct TKViewAction {
    TKActionKind kind = TKActionPress;
    int item = 0;
    std::string text = {};
};

class NSView : public NSObject {
public:
    explicit NSView(NSRect frame = {});

    NSRect frame() const { return frame_; }
    void setFrame(NSRect frame) { frame_ = frame; }
    void setFrameSize(NSSize size) { frame_.size = size; }

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

    // Retains `view`, taking it from its earlier superview.
    virtual void addSubview(NSView* view);
    void removeFromSuperview();
    const std::vector<NSRef<NSView>>& subviews() const { return subviews_; }
    NSView* superview() const { return superview_.get(); }

    // The size the view needs for what it shows. A view with nothing of its own to show keeps the
    // size of its frame.
    virtual NSSize fittingSize() const;

    virtual TKViewState userVisibleState() const;
    // The user's action on this view: done, ignored (disabled, or not an action of this view) or
    // refused.
    virtual TKActionResult performUserAction(const TKViewAction& action);

protected:
    // Before `subview` leaves this view.
    virtual void willRemoveSubview(NSView* subview);
    // addSubview, placing the view at `index` among the subviews (at the end when beyond them).
    void insertSubview(NSView* view, size_t index);

private:
    NSRect frame_;
    bool hidden_ = false;
    std::vector<NSRef<NSView>> subviews_;
    NSWeak<NSView> superview_;
};
