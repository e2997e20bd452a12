#pragma once

// Windows: a title bar and a content view, shown on the (headless) screen.

#include "platform/appkit/ns_view.h"

#include <cstdint>
#include <string>

enum NSWindowStyleMask : uint32_t {
    NSWindowStyleMaskBorderless = 0,
    NSWindowStyleMaskTitled = 1u << 0,
    NSWindowStyleMaskClosable = 1u << 1,
    NSWindowStyleMaskMiniaturizable = 1u << 2,
    NSWindowStyleMaskResizable = 1u << 3,
};

enum NSBackingStoreType : int {
    NSBackingStoreRetained = 0,
    NSBackingStoreNonretained = 1,
    NSBackingStoreBuffered = 2,
};

// The one screen a headless process has.
constexpr NSSize kTKScreenSize{1920, 1080};

class NSWindow : public NSObject {
public:
    // initWithContentRect:styleMask:backing:defer:
    NSWindow(NSRect contentRect, uint32_t styleMask, int backing, bool defer);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    uint32_t styleMask() const { return styleMask_; }

    // YES when a window is made: closing it then releases it once.
    bool isReleasedWhenClosed() const { return releasedWhenClosed_; }
    void setReleasedWhenClosed(bool released) { releasedWhenClosed_ = released; }

    // Retained; it takes the content rectangle as its frame.
    NSView* contentView() const { return contentView_.get(); }
    void setContentView(NSView* view);
    NSSize contentSize() const { return content_.size; }
    void setContentSize(NSSize size);
    // The content and the title bar, in screen coordinates.
    NSRect frame() const;
    // Puts the window in the middle of the screen, a little above it.
    void center();

    bool isVisible() const { return visible_; }
    void makeKeyAndOrderFront() { visible_ = true; }
    void orderOut() { visible_ = false; }
    // Takes the window off the screen; a window released when closed is released.
    void close();

private:
    NSRect content_;
    uint32_t styleMask_;
    std::string title_;
    bool releasedWhenClosed_ = true;
    bool visible_ = false;
    NSRef<NSView> contentView_;
};
