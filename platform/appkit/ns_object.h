#pragma once

// The root of the toolkit's objects, as Objective-C's NSObject is: reference counting with
// autorelease, zeroing weak references, key-value coding and observing, bindings, and messages
// sent by selector name (targets and actions). Everything runs on the thread that owns the
// toolkit, as AppKit's user-interface objects do; only the counts are atomic.
//
// Every object is counted from its construction to its destruction, so that a test sees whether
// everything made was released. Process-wide singletons (the application, named value
// transformers, bundles) are immortal and not counted.

#include "platform/appkit/ns_key_value.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class NSObject;
class NSValueTransformer;

// A weak reference: null once its object has begun to be deallocated.
template <typename T>
class NSWeak {
public:
    NSWeak() = default;
    NSWeak(T* object);

    T* get() const { return anchor_ && *anchor_ ? static_cast<T*>(*anchor_) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<NSObject*> anchor_;
};

// What `bind` takes besides the object and key path (NSValueTransformerBindingOption).
struct NSBindingOptions {
    // Applied to the bound object's value on its way to the binding, and reversed on the way back.
    NSValueTransformer* valueTransformer = nullptr;
};

class NSObject {
public:
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;

    void retain();
    // The last release deallocates the object.
    void release();
    // Releases the object when the innermost autorelease pool of this thread drains; with no pool
    // in place the object leaks, with a warning, as in Cocoa. Answers the object.
    NSObject* autorelease();
    int64_t retainCount() const { return references_.load(std::memory_order_relaxed); }

    // Objects alive in this copy of the toolkit, immortal ones left out.
    static int64_t liveObjects();

    // Key-value coding: a property by its name. A key the class does not know throws
    // std::runtime_error ("... not key value coding-compliant for the key KEY.").
    virtual NSKeyValue valueForKey(const std::string& key) const;
    virtual void setValueForKey(const NSKeyValue& value, const std::string& key);

    // Key-value observing: `observer` hears of every change of `key` until it is removed or gone.
    void addObserver(NSObject* observer, const std::string& key);
    void removeObserver(NSObject* observer, const std::string& key);
    virtual void observeValueForKeyPath(const std::string& key, NSObject* object);

    // Binds this object's attribute `binding` (a key of this object) to `keyPath` of `object`:
    // the object's value is pushed here at once and on every change of it; a value that the user
    // changes here goes back through pushBoundValue. Neither side retains the other. Binding an
    // attribute again replaces the earlier binding.
    void bind(const std::string& binding, NSObject* object, const std::string& keyPath,
              const NSBindingOptions& options = {});
    void unbind(const std::string& binding);

    // Messages by selector name ("ok:"): what targets and actions are wired with.
    virtual bool respondsToSelector(const std::string& selector) const;
    // Throws std::runtime_error ("unrecognized selector sent to instance") for an unknown one.
    virtual void performSelector(const std::string& selector, NSObject* argument);

    // The class's name, for messages.
    std::string className() const;

protected:
    NSObject();
    virtual ~NSObject();

    // Tells the observers of `key` (bindings first) that its value changed; a property's setter
    // calls it after storing, as automatic key-value observing does.
    void didChangeValueForKey(const std::string& key);
    // The user changed the value this object shows for `binding`: the bound object gets it
    // through its key-value coding. Nothing happens for an attribute that is not bound.
    void pushBoundValue(const std::string& binding, const NSKeyValue& value);
    // For process-wide singletons: never deallocated, never counted.
    void makeImmortal();

    [[noreturn]] void undefinedKey(const std::string& key) const;

private:
    template <typename T>
    friend class NSWeak;

    struct Observation {
        NSWeak<NSObject> observer;
        std::string key;
    };
    struct Binding {
        std::string name;
        NSWeak<NSObject> object;
        std::string keyPath;
        NSValueTransformer* transformer;
    };

    const std::shared_ptr<NSObject*>& weakAnchor();
    void applyBinding(const Binding& binding);
    void observedValueChanged(const std::string& key, NSObject* object);

    std::atomic<int64_t> references_{1};
    bool immortal_ = false;
    std::shared_ptr<NSObject*> anchor_;
    std::vector<Observation> observers_;
    std::vector<Binding> bindings_;
};

template <typename T>
NSWeak<T>::NSWeak(T* object) : anchor_(object ? static_cast<NSObject*>(object)->weakAnchor() : nullptr)
{
}

// A strong reference: retains what it holds and releases it when it lets go.
template <typename T>
class NSRef {
public:
    NSRef() = default;
    NSRef(std::nullptr_t) {}
    NSRef(const NSRef& other) : NSRef(retaining(other.object_)) {}
    NSRef(NSRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    NSRef(NSRef<U> other) : object_(other.detach())
    {
    }
    ~NSRef() { reset(); }

    NSRef& operator=(NSRef other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    // Takes over a reference the caller owns (a new object's).
    static NSRef adopting(T* object)
    {
        NSRef ref;
        ref.object_ = object;
        return ref;
    }
    // Adds a reference of its own.
    static NSRef retaining(T* object)
    {
        if (object)
            object->retain();
        return adopting(object);
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    void reset()
    {
        if (T* object = std::exchange(object_, nullptr))
            object->release();
    }
    // Gives the reference up without releasing it.
    T* detach() { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};

// A new object (alloc and init), held by the one reference it comes with.
template <typename T, typename... Args>
NSRef<T> NSMake(Args&&... arguments)
{
    return NSRef<T>::adopting(new T(std::forward<Args>(arguments)...));
}

// A new object owned by the current autorelease pool: what Cocoa's convenience constructors
// (labelWithString: and the like) hand out.
template <typename T, typename... Args>
T* NSMakeAutoreleased(Args&&... arguments)
{
    T* object = new T(std::forward<Args>(arguments)...);
    object->autorelease();
    return object;
}
