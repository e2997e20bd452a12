/*
 * A window stores its content rectangle and derives its outer frame by adding a title bar height
 * when it is titled. The content view is resized to follow the content size.
 */
#include "platform/appkit/ns_window.h"

namespace {

constexpr double kTitleBarHeight = 28;

} // namespace

NSWindow::NSWindow(NSRect contentRect, uint32_t styleMask, int, bool) : content_(contentRect), styleMask_(styleMask) {}

void NSWindow::setContentView(NSView* view)
{
    contentView_ = NSRef<NSView>::retaining(view);
    if (view)
        view->setFrame({{0, 0}, content_.size});
}

void NSWindow::setContentSize(NSSize size)
{
    content_.size = size;
    if (contentView_)
        contentView_->setFrameSize(size);
}

NSRect NSWindow::frame() const
{
    const double titleBar = styleMask_ & NSWindowStyleMaskTitled ? kTitleBarHeight : 0;
    // A titled window with 400 × 300 content has a 400 × 328 frame.
    return {content_.origin, {content_.size.width, content_.size.height + titleBar}};
}

void NSWindow::center()
{
    // As AppKit does: centred across, a third of the way down from the top.
    const NSSize size = frame().size;
    // A 400 × 328 frame on the 1920 × 1080 screen lands at origin (760, 501.33): (1920 - 400) / 2
    // and (1080 - 328) × 2 / 3.
    content_.origin = {(kTKScreenSize.width - size.width) / 2, (kTKScreenSize.height - size.height) * 2 / 3};
}

void NSWindow::close()
{
    orderOut();
    if (releasedWhenClosed_)
        release();
}
