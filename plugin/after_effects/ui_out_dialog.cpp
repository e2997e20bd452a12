/*
 * Shows the codec's options as a modal AppKit window and hands the chosen values back.
 * ui_OutDialog builds a UIView, adds a row for each option the codec offers, lets the view set the
 * Quality row's enabled state from the current sub-type, then runs the window modally. Only an OK
 * response reads the rows back into the caller's values. The window sits in a DialogWindow, so it
 * is closed whether the modal run returns or throws, and the autorelease pool is declared first so
 * it outlasts both the view and the window.
 */
#include "plugin/after_effects/ui_out_dialog.h"

#include "plugin/after_effects/dialog_tags.h"
#include "plugin/after_effects/ui_view.h"

#include "platform/appkit/ns_application.h"
#include "platform/appkit/ns_autorelease_pool.h"
#include "platform/appkit/ns_bundle.h"
#include "platform/appkit/ns_window.h"

namespace {

constexpr NSModalResponse kOK = 1;
// The Chunks stepper's range: 1 to 8 chunks.
constexpr int kFewestChunks = 1;
constexpr int kMostChunks = 8;

// The window is made at this size and then fitted to its content.
constexpr NSRect kFirstContentRect{{0, 0}, {100, 100}};

// Closed however the dialog ends, then released.
class DialogWindow {
public:
    explicit DialogWindow(const NSRef<NSWindow>& window) : window_(window) {}
    ~DialogWindow()
    {
        // makeWindow turns off release-on-close, so closing does not free the window; reset then
        // lets go of this reference.
        window_->close();
        window_.reset();
    }
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    NSWindow* get() const { return window_.get(); }

private:
    NSRef<NSWindow> window_;
};

void addRows(UIView& view, const CodecDetails& details, const std::array<char, 4>& subType, int32_t quality,
             int32_t chunkCount)
{
    if (details.hasSubTypes())
        view.addItem(UIValueItem(kSubTypeRow, "Sub-Type", details.subTypes, makeTag(subType)));
    if (details.quality.enabled)
        view.addItem(UIValueItem(kQualityRow, "Quality", details.quality.names, makeTag(quality)));
    if (details.hasChunkCountOption)
        view.addItem(UIValueItem(kChunksRow, "Chunks", kFewestChunks, kMostChunks, chunkCount == 0 ? 1 : chunkCount,
                                 true, chunkCount == 0));
}

NSRef<NSWindow> makeWindow(const std::string& title, NSView* content)
{
    NSRef<NSWindow> window =
        NSMake<NSWindow>(kFirstContentRect, NSWindowStyleMaskTitled, NSBackingStoreBuffered, true);
    // Keeps the window alive after close() for as long as DialogWindow holds it.
    window->setReleasedWhenClosed(false);
    window->setTitle(title);
    window->setContentView(content);
    // Sized after the content is set, so the window fits the rows at their fitted size rather than
    // 100 x 100.
    window->setContentSize(content->fittingSize());
    window->center();
    return window;
}

void readRows(UIView& view, std::array<char, 4>& subType, int32_t& quality, int32_t& chunkCount)
{
    if (const UIValueItem* row = view.getItem(kSubTypeRow))
        subType = fromTag(row->getSelectedMenuItemTag());
    if (const UIValueItem* row = view.getItem(kQualityRow))
        quality = row->getSelectedMenuItemTag();
    if (const UIValueItem* row = view.getItem(kChunksRow))
        chunkCount = row->getUseAuto() ? 0 : row->getStepperValue();
}

} // namespace

NSBundle* pluginBundle()
{
    static const char anchor = 0;  // any address inside this library finds its bundle
    return NSBundle::bundleContainingAddress(&anchor);
}

bool ui_OutDialog(std::array<char, 4>& subType, int32_t& quality, int32_t& chunkCount, const CodecDetails& details,
                  NSBundle* bundle)
{
    const NSAutoreleasePool pool;
    UIView view(details, bundle);
    addRows(view, details, subType, quality, chunkCount);
    // Run before the window shows, so the Quality row starts enabled or disabled to match the
    // initial sub-type.
    view.validate();
    bool ok = false;
    {
        const DialogWindow window(makeWindow(details.fullName, view.getView()));
        ok = NSApplication::sharedApplication()->runModalForWindow(window.get()) == kOK;
        if (ok)
            readRows(view, subType, quality, chunkCount);
    }
    return ok;
}
