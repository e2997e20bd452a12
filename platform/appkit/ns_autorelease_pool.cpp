/*
 * Keeps one stack of live pools per thread. Constructing a pool pushes it and destroying one
 * drains and pops it. addObject always adds to the top pool of the calling thread.
 */
#include "platform/appkit/ns_autorelease_pool.h"

#include "platform/appkit/ns_object.h"
#include "platform/appkit/window_server_connection.h"

#include <utility>

namespace {

thread_local std::vector<NSAutoreleasePool*> t_pools;

} // namespace

NSAutoreleasePool::NSAutoreleasePool()
{
    t_pools.push_back(this);
}

NSAutoreleasePool::~NSAutoreleasePool()
{
    // Releasing may autorelease more objects into this pool: drain until it stays empty.
    while (!objects_.empty()) {
        // Emptying objects_ before releasing lets objects autoreleased during a release land in a
        // fresh vector, which the next pass drains.
        const std::vector<NSObject*> objects = std::exchange(objects_, {});
        for (NSObject* object : objects)
            object->release();
    }
    // The pool is popped only after draining, so autoreleases made while draining still go to this
    // pool.
    t_pools.pop_back();
    reportLiveObjectsToWindowServer(NSObject::liveObjects());
}

bool NSAutoreleasePool::addObject(NSObject* object)
{
    if (t_pools.empty())
        return false;
    t_pools.back()->objects_.push_back(object);
    return true;
}
