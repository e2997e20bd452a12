/*
 * Implements the root object: an atomic reference count with autorelease, a shared anchor pointer
 * that weak references read and that is nulled when deallocation begins, and a process-wide count
 * of live objects. Key-value observing is a list of weak observers per key. A binding registers
 * this object as an observer of the bound object's key path. A change there reaches
 * observedValueChanged, which re-reads the value in applyBinding and stores it here under the
 * binding's name. pushBoundValue carries a user's change the other way, and unknown keys or
 * selectors throw.
 */
#include "platform/appkit/ns_object.h"

#include "platform/appkit/ns_autorelease_pool.h"
#include "platform/appkit/ns_value_transformer.h"
#include "platform/foundation/ns_log.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <stdexcept>
#include <typeinfo>

namespace {

std::atomic<int64_t> g_liveObjects{0};

} // namespace

NSObject::NSObject()
{
    g_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

NSObject::~NSObject()
{
    // The objects this one was bound to stop telling it of changes (its weak references to itself
    // are null already, so the gone registrations are what goes).
    for (const Binding& binding : bindings_)
        if (NSObject* object = binding.object.get())
            object->removeObserver(this, binding.keyPath);
    // An immortal object was already subtracted by makeImmortal, so it is not subtracted a second
    // time here.
    if (!immortal_)
        g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

int64_t NSObject::liveObjects()
{
    return g_liveObjects.load(std::memory_order_relaxed);
}

void NSObject::retain()
{
    if (!immortal_)
        references_.fetch_add(1, std::memory_order_relaxed);
}

void NSObject::release()
{
    // Only the release that takes the count from 1 to 0 deallocates. An immortal object is never
    // counted down.
    if (immortal_ || references_.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Weak references read null from the moment deallocation begins, as in Objective-C.
    if (anchor_)
        *anchor_ = nullptr;
    delete this;
}

NSObject* NSObject::autorelease()
{
    // An immortal object is never handed to a pool, since releasing it would do nothing.
    if (!immortal_ && !NSAutoreleasePool::addObject(this))
        NSLog("*** %@ autoreleased with no pool in place - just leaking", className());
    return this;
}

void NSObject::makeImmortal()
{
    if (!immortal_) {
        immortal_ = true;
        g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
    }
}

const std::shared_ptr<NSObject*>& NSObject::weakAnchor()
{
    // The anchor is made on the first weak reference and shared by every later one, so nulling it
    // once clears them all.
    if (!anchor_)
        anchor_ = std::make_shared<NSObject*>(this);
    return anchor_;
}

std::string NSObject::className() const
{
    int status = 0;
    const char* mangled = typeid(*this).name();
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // When demangling fails, the mangled name is returned instead.
    return status == 0 && name ? name.get() : mangled;
}

void NSObject::undefinedKey(const std::string& key) const
{
    throw std::runtime_error("[<" + className() + "> valueForUndefinedKey:]: this class is not key value "
                             "coding-compliant for the key " + key + ".");
}

NSKeyValue NSObject::valueForKey(const std::string& key) const
{
    // undefinedKey is [[noreturn]], so no value needs to be returned.
    undefinedKey(key);
}

void NSObject::setValueForKey(const NSKeyValue&, const std::string& key)
{
    undefinedKey(key);
}

bool NSObject::respondsToSelector(const std::string&) const
{
    return false;
}

void NSObject::performSelector(const std::string& selector, NSObject*)
{
    throw std::runtime_error("-[" + className() + " " + selector + "]: unrecognized selector sent to instance");
}

void NSObject::addObserver(NSObject* observer, const std::string& key)
{
    if (observer)
        observers_.push_back({observer, key});
}

void NSObject::removeObserver(NSObject* observer, const std::string& key)
{
    // One registration goes per call, as in Cocoa; gone observers go with it.
    const auto found = std::find_if(observers_.begin(), observers_.end(), [&](const Observation& observation) {
        return observation.observer.get() == observer && observation.key == key;
    });
    if (found != observers_.end())
        observers_.erase(found);
    // Also sweeps out every registration whose observer has been deallocated, whether or not it
    // matched.
    std::erase_if(observers_, [](const Observation& observation) { return !observation.observer; });
}

void NSObject::observeValueForKeyPath(const std::string&, NSObject*) {}

void NSObject::didChangeValueForKey(const std::string& key)
{
    // An observer may add or remove observers while it hears of the change.
    const std::vector<Observation> observers = observers_;
    for (const Observation& observation : observers)
        if (observation.key == key)
            if (NSObject* observer = observation.observer.get())
                observer->observedValueChanged(key, this);
}

void NSObject::observedValueChanged(const std::string& key, NSObject* object)
{
    // The bindings are copied because applyBinding calls setValueForKey, which may bind or unbind
    // and so change bindings_ during the loop.
    const std::vector<Binding> bindings = bindings_;
    for (const Binding& binding : bindings)
        if (binding.object.get() == object && binding.keyPath == key)
            applyBinding(binding);
    // Bindings are applied before the overridable observeValueForKeyPath hook runs, so the hook
    // sees the bound values already stored.
    observeValueForKeyPath(key, object);
}

void NSObject::bind(const std::string& binding, NSObject* object, const std::string& keyPath,
                    const NSBindingOptions& options)
{
    // Any earlier binding of the same name goes first, along with its observer registration. A
    // null object leaves the attribute unbound.
    unbind(binding);
    if (!object)
        return;
    bindings_.push_back({binding, object, keyPath, options.valueTransformer});
    object->addObserver(this, keyPath);
    // The current value is applied at once, rather than waiting for the first observed change.
    applyBinding(bindings_.back());
}

void NSObject::unbind(const std::string& binding)
{
    const auto found = std::find_if(bindings_.begin(), bindings_.end(),
                                    [&](const Binding& existing) { return existing.name == binding; });
    if (found == bindings_.end())
        return;
    if (NSObject* object = found->object.get())
        object->removeObserver(this, found->keyPath);
    bindings_.erase(found);
}

void NSObject::applyBinding(const Binding& binding)
{
    NSObject* object = binding.object.get();
    if (!object)
        return;
    NSKeyValue value = object->valueForKey(binding.keyPath);
    if (binding.transformer)
        value = binding.transformer->transformedValue(value);
    // The binding's name is a key of this object, so the value lands through this object's own
    // setValueForKey.
    setValueForKey(value, binding.name);
}

void NSObject::pushBoundValue(const std::string& name, const NSKeyValue& value)
{
    const auto found = std::find_if(bindings_.begin(), bindings_.end(),
                                    [&](const Binding& binding) { return binding.name == name; });
    if (found == bindings_.end())
        return;
    // The binding is copied so that the reverse transform or the bound object's setter cannot
    // leave it dangling if they change bindings_.
    const Binding binding = *found;
    NSObject* object = binding.object.get();
    if (!object)
        return;
    // The reverse transform mirrors the forward one that applyBinding applies.
    object->setValueForKey(binding.transformer ? binding.transformer->reverseTransformedValue(value) : value,
                           binding.keyPath);
}
