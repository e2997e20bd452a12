#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// A pool of reusable objects shared between threads. `allocate` hands out an owning pointer whose
// deleter gives the object back instead of destroying it, so the object keeps its buffers for the
// next user. Objects are not reset on their way in or out; the user overwrites what it needs.
// The pool never shrinks. It must outlive every object it handed out, and it cannot move, since
// the deleters refer to it.
template <typename T>
class FreeList {
public:
    using Pointer = std::unique_ptr<T, std::function<void(T*)>>;
    using Factory = std::function<std::unique_ptr<T>()>;

    explicit FreeList(Factory factory) : factory_(std::move(factory)) {}
    FreeList(const FreeList&) = delete;
    FreeList& operator=(const FreeList&) = delete;

    // The object given back last, or a new one from the factory (made under the lock) when none
    // is idle.
    Pointer allocate()
    {
        std::unique_ptr<T> object;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (idle_.empty()) {
                // Room for every object in existence, so that giving one back never allocates.
                idle_.reserve(created_ + 1);
                object = factory_();
                ++created_;
            } else {
                object = std::move(idle_.back());
                idle_.pop_back();
            }
        }
        std::function<void(T*)> giveBack = [this](T* given) { free(given); };
        return Pointer(object.release(), std::move(giveBack));
    }

    // Makes one more object (under the lock), idle until allocate hands it out.
    void grow()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.reserve(created_ + 1);
        idle_.push_back(factory_());
        ++created_;
    }

    // Whether allocate would hand out an object without making more than `limit` in all.
    bool canAllocateWithin(size_t limit)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return !idle_.empty() || created_ < limit;
    }

    // Takes the object back. Used by the deleters; never throws, since it runs inside them.
    void free(T* object) noexcept
    {
        std::unique_ptr<T> owned(object);
        try {
            std::lock_guard<std::mutex> lock(mutex_);
            idle_.push_back(std::move(owned));
        } catch (...) {
            // Cannot happen while the room reserved in allocate lasts; if it did, the object
            // would be destroyed instead of recycled.
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<T>> idle_;
    Factory factory_;
    size_t created_ = 0;
};
