#pragma once

// The toolkit's side of the window server connection.

#include "platform/appkit/window_server.h"

#include <cstdint>

// The process's window server now; null when no program provides a user.
const TKWindowServer* connectedWindowServer();
// Tells the window server, when there is one, how many objects are alive.
void reportLiveObjectsToWindowServer(int64_t liveObjects);
