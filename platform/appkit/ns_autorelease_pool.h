#pragma once

// Autorelease pools, one stack per thread as in Cocoa: an object autoreleased while a pool is the
// innermost one is released once when that pool drains.

#include <vector>

class NSObject;

class NSAutoreleasePool {
public:
    NSAutoreleasePool();
    // Drains: releases its objects in the order they were added, then tells the window server how
    // many objects are still alive.
    ~NSAutoreleasePool();
    NSAutoreleasePool(const NSAutoreleasePool&) = delete;
    NSAutoreleasePool& operator=(const NSAutoreleasePool&) = delete;

    // Adds `object` to this thread's innermost pool; false when there is none.
    static bool addObject(NSObject* object);

private:
    std::vector<NSObject*> objects_;
};
