/*
 * Reads a JSON nib of at most 64 KiB and builds its view tree with NibBuilder. Any unknown class,
 * unknown key or malformed value throws std::runtime_error. build checks nesting depth and element
 * count, dispatches on "class" to one make function, applies "hidden" and records any "outlet".
 * Stack and plain views recurse into their "views" through build. Outlets are set on the owner
 * only after the whole tree is built, so a failure partway sets none. loadNib runs the build
 * inside its own autorelease pool and prefixes every error with the nib's path.
 */
#include "platform/appkit/nib_loader.h"

#include "platform/appkit/ns_autorelease_pool.h"
#include "platform/appkit/ns_button.h"
#include "platform/appkit/ns_stack_view.h"
#include "platform/appkit/ns_text_field.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// A nib describes one window's content: anything larger is not a nib.
constexpr std::streamsize kLargestNib = 64 * 1024;
// The root is depth 0, so depths 0 through 16 are accepted, seventeen levels in all.
constexpr int kDeepestNesting = 16;
// Counted over the whole nib, root included: the 257th element fails.
constexpr int kMostElements = 256;
// Upper bound on every width, height, spacing and inset read by lengthOf.
constexpr double kLargestLength = 100000;

using Json = nlohmann::json;

// view is a plain pointer; the built tree is what keeps it alive until connectOutlets runs.
struct Connection {
    std::string outlet;
    NSView* view;
};

class NibBuilder {
public:
    explicit NibBuilder(NSObject* owner) : owner_(owner) {}

    NSRef<NSView> build(const Json& element, int depth);
    void connectOutlets() const;

private:
    NSRef<NSView> makeView(const Json& element, const std::string& kind, int depth);
    NSRef<NSView> makeButton(const Json& element);
    NSRef<NSView> makeTextField(const Json& element);
    NSRef<NSView> makeStack(const Json& element, int depth);
    NSRef<NSView> makePlainView(const Json& element, int depth);

    NSObject* owner_;
    std::vector<Connection> outlets_;
    // Incremented by every call to build, across all recursion.
    int elements_ = 0;
};

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what);
}

// A missing key and an empty string both give "", so callers treat an absent key as empty.
std::string textOf(const Json& element, const char* key)
{
    const auto found = element.find(key);
    if (found == element.end())
        return {};
    if (!found->is_string())
        fail(std::string("\"") + key + "\" is not a text");
    return found->get<std::string>();
}

double lengthOf(const Json& element, const char* key, double fallback)
{
    const auto found = element.find(key);
    if (found == element.end())
        return fallback;
    // Integers are accepted and read as double; negatives, non-finite values and anything above
    // kLargestLength fail.
    if (!found->is_number() || !std::isfinite(found->get<double>()) || found->get<double>() < 0 ||
        found->get<double>() > kLargestLength)
        fail(std::string("\"") + key + "\" is not a length");
    return found->get<double>();
}

// Every key of the element must be one its class takes.
void checkKeys(const Json& element, std::set<std::string> allowed)
{
    // Adds the keys that every class takes; "gravity" therefore passes on any element but is read
    // only for children of a stack.
    allowed.insert({"class", "outlet", "hidden", "gravity"});
    for (const auto& [key, value] : element.items())
        if (!allowed.count(key))
            fail("unknown key \"" + key + "\"");
}

const Json& viewsOf(const Json& element)
{
    // A static empty array lets a missing "views" return a reference that stays valid after the
    // call.
    static const Json none = Json::array();
    const auto found = element.find("views");
    if (found == element.end())
        return none;
    if (!found->is_array())
        fail("\"views\" is not a list");
    return *found;
}

NSStackViewGravity gravityOf(const Json& element)
{
    const std::string gravity = textOf(element, "gravity");
    // Absent gravity means leading; "top" and "bottom" are the same values as leading and trailing
    // under other names.
    if (gravity.empty() || gravity == "leading" || gravity == "top")
        return NSStackViewGravityLeading;
    if (gravity == "center")
        return NSStackViewGravityCenter;
    if (gravity == "trailing" || gravity == "bottom")
        return NSStackViewGravityTrailing;
    fail("unknown gravity \"" + gravity + "\"");
}

NSRef<NSView> NibBuilder::build(const Json& element, int depth)
{
    // Depth is checked before the element is counted, and both checks run before the element's
    // type is checked.
    if (depth > kDeepestNesting)
        fail("views nested too deeply");
    if (++elements_ > kMostElements)
        fail("too many views");
    if (!element.is_object())
        fail("a view is not an object");
    // A missing "class" gives "", which makeView rejects as an unknown class.
    NSRef<NSView> view = makeView(element, textOf(element, "class"), depth);
    const auto hidden = element.find("hidden");
    if (hidden != element.end()) {
        if (!hidden->is_boolean())
            fail("\"hidden\" is not true or false");
        view->setHidden(hidden->get<bool>());
    }
    // An empty outlet name records nothing.
    if (const std::string outlet = textOf(element, "outlet"); !outlet.empty())
        outlets_.push_back({outlet, view.get()});
    return view;
}

NSRef<NSView> NibBuilder::makeView(const Json& element, const std::string& kind, int depth)
{
    if (kind == "NSButton")
        return makeButton(element);
    if (kind == "NSTextField")
        return makeTextField(element);
    if (kind == "NSStackView")
        return makeStack(element, depth);
    if (kind == "NSView")
        return makePlainView(element, depth);
    fail("unknown class \"" + kind + "\"");
}

NSRef<NSView> NibBuilder::makeButton(const Json& element)
{
    checkKeys(element, {"title", "type", "action", "keyEquivalent"});
    const std::string type = textOf(element, "type");
    // An absent type makes a push button.
    if (!type.empty() && type != "push" && type != "checkBox")
        fail("unknown button type \"" + type + "\"");
    const std::string action = textOf(element, "action");
    NSButton* button = type == "checkBox" ? NSButton::checkboxWithTitle(textOf(element, "title"), nullptr, action)
                                          : NSButton::buttonWithTitle(textOf(element, "title"), nullptr, action);
    // The target is set only when there is an action, so a button without one keeps the null
    // target it was made with.
    if (!action.empty())
        button->setTarget(owner_);
    button->setKeyEquivalent(textOf(element, "keyEquivalent"));
    // The convenience constructors return autoreleased objects; retaining gives the tree its own
    // reference before the pool drains.
    return NSRef<NSView>::retaining(button);
}

NSRef<NSView> NibBuilder::makeTextField(const Json& element)
{
    checkKeys(element, {"label", "text"});
    // When "label" is present it wins, and any "text" on the same element is ignored.
    if (element.contains("label"))
        return NSRef<NSView>::retaining(NSTextField::labelWithString(textOf(element, "label")));
    return NSRef<NSView>::retaining(NSTextField::textFieldWithString(textOf(element, "text")));
}

NSRef<NSView> NibBuilder::makeStack(const Json& element, int depth)
{
    checkKeys(element, {"orientation", "spacing", "edgeInsets", "views"});
    NSRef<NSStackView> stack = NSMake<NSStackView>();
    const std::string orientation = textOf(element, "orientation");
    if (orientation == "vertical")
        stack->setOrientation(NSUserInterfaceLayoutOrientationVertical);
    else if (!orientation.empty() && orientation != "horizontal")
        fail("unknown orientation \"" + orientation + "\"");
    // Passing the stack's current spacing as the fallback keeps the default when the key is
    // absent.
    stack->setSpacing(lengthOf(element, "spacing", stack->spacing()));
    const double inset = lengthOf(element, "edgeInsets", 0);
    stack->setEdgeInsets({inset, inset, inset, inset});
    // The gravity is read from the child element itself, so each child chooses where it sits in
    // its parent stack.
    for (const Json& child : viewsOf(element))
        stack->addView(build(child, depth + 1).get(), gravityOf(child));
    return stack;
}

NSRef<NSView> NibBuilder::makePlainView(const Json& element, int depth)
{
    checkKeys(element, {"width", "height", "views"});
    // A missing width or height is 0.
    NSRef<NSView> view = NSMake<NSView>(NSMakeRect(0, 0, lengthOf(element, "width", 0), lengthOf(element, "height", 0)));
    for (const Json& child : viewsOf(element))
        view->addSubview(build(child, depth + 1).get());
    return view;
}

void NibBuilder::connectOutlets() const
{
    // Runs only after the whole tree is built; a key the owner lacks makes setValueForKey throw,
    // and loadNib reports that with the nib's path.
    for (const Connection& connection : outlets_)
        owner_->setValueForKey(static_cast<NSObject*>(connection.view), connection.outlet);
}

std::string readNib(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        fail("cannot be read");
    // The buffer is one byte larger than the limit, so a 65536-byte file reads whole while a
    // 65537-byte one reads 65537 bytes and fails.
    std::string text(size_t(kLargestNib) + 1, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    // A short read sets only failbit and eofbit, which is expected here; only bad() is a real read
    // error.
    if (file.bad())
        fail("cannot be read");
    if (file.gcount() > kLargestNib)
        fail("larger than a nib can be");
    text.resize(size_t(file.gcount()));
    return text;
}

} // namespace

NSRef<NSView> loadNib(const std::string& path, NSObject* owner)
{
    // The views are made by the toolkit's convenience constructors, autoreleased: their own pool
    // gives them back once the hierarchy holds them.
    const NSAutoreleasePool pool;
    try {
        const Json nib = Json::parse(readNib(path));
        // The top level must be an object with exactly one key, "view".
        if (!nib.is_object() || !nib.contains("view") || nib.size() != 1)
            fail("no view");
        NibBuilder builder(owner);
        NSRef<NSView> view = builder.build(nib.at("view"), 0);
        // Without an owner, no outlets are set.
        if (owner)
            builder.connectOutlets();
        return view;
    } catch (const std::exception& error) {
        // Parse errors from nlohmann derive from std::exception, so they are wrapped with the path
        // too.
        throw std::runtime_error("nib " + path + ": " + error.what());
    }
}
