#include "platform/appkit/window_server_connection.h"

#include <dlfcn.h>

const TKWindowServer* connectedWindowServer()
{
    // Looked up each time: the program may provide a user for one dialog and not the next.
    void* entry = dlsym(RTLD_DEFAULT, TK_WINDOW_SERVER_ENTRY);
    return entry ? reinterpret_cast<TKWindowServerConnectionFunc>(entry)() : nullptr;
}

void reportLiveObjectsToWindowServer(int64_t liveObjects)
{
    if (const TKWindowServer* server = connectedWindowServer(); server && server->poolDrained)
        server->poolDrained(server->refcon, liveObjects);
}
