/* The window server's records are plain C, shared by the toolkit inside a plug-in and the program
 * that loaded it: the header compiles as strict C11. Compiling this file is the test. */
#include "platform/appkit/window_server.h"

#include <stddef.h>

_Static_assert(offsetof(TKWindowServer, refcon) == 0, "the refcon comes first");
_Static_assert(TKActionDecrement == 4 && TKRoleButton == 7, "the numbering both sides use");
