#pragma once

// The platform's object model: reference-counted objects and the smart pointer that holds them.

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace NS {

using UInteger = std::size_t;
using Integer = std::ptrdiff_t;

struct Range {
    UInteger location = 0;
    UInteger length = 0;

    static Range Make(UInteger location, UInteger length) { return {location, length}; }
};

// Base of every platform object. A new object carries one reference, owned by whoever made it;
// the last release deletes it, on whichever thread that happens.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void retain() const { references_.fetch_add(1, std::memory_order_relaxed); }
    void release() const
    {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    UInteger retainCount() const { return references_.load(std::memory_order_relaxed); }

protected:
    Object() = default;
    virtual ~Object() = default;

private:
    mutable std::atomic<UInteger> references_{1};
};

// Holds one reference to an object.
template <typename T>
class SharedPtr {
public:
    SharedPtr() = default;
    SharedPtr(std::nullptr_t) {}
    SharedPtr(const SharedPtr& other) : object_(other.object_) { retainObject(); }
    SharedPtr(SharedPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    SharedPtr(const SharedPtr<U>& other) : object_(other.get())
    {
        retainObject();
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    SharedPtr(SharedPtr<U>&& other) noexcept : object_(other.detach())
    {
    }
    ~SharedPtr() { reset(); }

    SharedPtr& operator=(SharedPtr other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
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
    // Gives up the reference without releasing it.
    T* detach() { return std::exchange(object_, nullptr); }

    template <typename U>
    friend SharedPtr<U> TransferPtr(U* object);

private:
    void retainObject()
    {
        if (object_)
            object_->retain();
    }

    T* object_ = nullptr;
};

template <typename T, typename U>
bool operator==(const SharedPtr<T>& a, const SharedPtr<U>& b)
{
    return a.get() == b.get();
}
template <typename T>
bool operator==(const SharedPtr<T>& a, std::nullptr_t)
{
    return a.get() == nullptr;
}

// Takes over the reference that the caller owns.
template <typename T>
SharedPtr<T> TransferPtr(T* object)
{
    SharedPtr<T> pointer;
    pointer.object_ = object;
    return pointer;
}

// Adds a reference of its own.
template <typename T>
SharedPtr<T> RetainPtr(T* object)
{
    if (object)
        object->retain();
    return TransferPtr(object);
}

} // namespace NS
