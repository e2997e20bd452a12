#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A pool of reusable objects: allocate hands out an owning pointer whose deleter gives the object
// back. Objects are never reset on their way out or back, and the pool never shrinks; it must
// outlive every object it handed out.
template <typename T>
class FreeList {
public:
    using Pointer = std::unique_ptr<T, std::function<void(T*)>>;

    explicit FreeList(std::function<std::unique_ptr<T>()> factory) : factory_(std::move(factory)) {}
    FreeList(const FreeList&) = delete;
    FreeList& operator=(const FreeList&) = delete;

    // The object freed last, or a new one from the factory (made under the lock).
    Pointer allocate()
    {
        std::lock_guard lock(mutex_);
        std::unique_ptr<T> object;
        if (idle_.empty()) {
            // Room for every object in existence, so that giving one back never allocates: a
            // deleter must not throw.
            idle_.reserve(created_ + 1);
            object = factory_();
            ++created_;
        } else {
            object = std::move(idle_.back());
            idle_.pop_back();
        }
        return Pointer(object.release(), [this](T* returned) { free(returned); });
    }

    void free(T* object)
    {
        std::lock_guard lock(mutex_);
        idle_.emplace_back(object);
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<T>> idle_;
    std::function<std::unique_ptr<T>()> factory_;
    size_t created_ = 0;
};
