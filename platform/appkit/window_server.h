/* How the windows of a process meet whoever looks at them and works them: the window server. A
 * headless process has no screen; its user, when it has one, is a program that sees each modal
 * window as a list of elements and answers one action at a time (a person at a terminal, a script).
 * The toolkit finds the window server through the entry TK_WINDOW_SERVER_ENTRY, which the program
 * that provides a user exports; without one, a modal session ends at once, aborted. Plain C, so
 * that the toolkit inside a plug-in and the program that loaded it share nothing but these records.
 *
 * Every text is UTF-8 and NUL-terminated; every pointer the toolkit hands over stays valid until
 * the call returns. */
#ifndef TESSARO_PLATFORM_WINDOW_SERVER_H
#define TESSARO_PLATFORM_WINDOW_SERVER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum TKElementRole {
    TKRoleView = 0,      /* a plain container */
    TKRoleStack = 1,     /* a stack of views, one after another */
    TKRoleLabel = 2,     /* text the user cannot change: title */
    TKRoleTextField = 3, /* editable text: text */
    TKRolePopUp = 4,     /* one item of a list: items, selectedItem (-1 when none), title of the selection */
    TKRoleStepper = 5,   /* up and down arrows: value, minValue, maxValue */
    TKRoleCheckBox = 6,  /* title, state (0 off, 1 on) */
    TKRoleButton = 7     /* title */
} TKElementRole;

/* One view of the window's content, in the order a depth-first walk from the content view meets
 * them (the content view itself first). Hidden views and what they hold are left out. */
typedef struct TKElement {
    int32_t role;
    int32_t parent; /* index of the enclosing element; -1 for the content view */
    int32_t enabled;
    const char* title;
    const char* text;
    int32_t state;
    double value;
    double minValue;
    double maxValue;
    int32_t itemCount;
    const char* const* items;
    int32_t selectedItem;
} TKElement;

/* What became of the action answered before. */
typedef enum TKActionResult {
    TKActionNone = 0,     /* no action yet in this session */
    TKActionDone = 1,
    TKActionIgnored = 2,  /* the element is disabled, or does not take that action */
    TKActionRefused = 3   /* the element rejected the value (a text its formatter does not accept) */
} TKActionResult;

typedef struct TKWindowState {
    const char* title;
    uint32_t styleMask; /* bit 0 titled, bit 1 closable, bit 2 miniaturizable, bit 3 resizable */
    double contentWidth;
    double contentHeight;
    int32_t elementCount;
    const TKElement* elements;
    int32_t lastActionResult;
} TKWindowState;

typedef enum TKActionKind {
    TKActionPress = 0,      /* a button or check box (a check box toggles) */
    TKActionChooseItem = 1, /* a pop-up's item number `item` */
    TKActionType = 2,       /* replaces a text field's text with `text` and commits it, as Return does */
    TKActionIncrement = 3,  /* a stepper's up arrow */
    TKActionDecrement = 4   /* a stepper's down arrow */
} TKActionKind;

typedef struct TKUserAction {
    int32_t kind;
    int32_t element; /* index into the window state's elements */
    int32_t item;
    const char* text; /* the user's until its next call */
} TKUserAction;

typedef struct TKWindowServer {
    void* refcon;
    /* The user's next action in the modal `window`: answers 1 with `action` filled, or 0 when the
     * user walks away, which aborts the modal session. */
    int32_t (*nextAction)(void* refcon, const TKWindowState* window, TKUserAction* action);
    /* After every autorelease pool of the toolkit drains: its objects still alive. May be null. */
    void (*poolDrained)(void* refcon, int64_t liveObjects);
} TKWindowServer;

/* The entry a program that provides a user exports (it is looked up by this name in the global
 * scope of the process): the window server now, or null. */
#define TK_WINDOW_SERVER_ENTRY "TKWindowServerConnection"
typedef const TKWindowServer* (*TKWindowServerConnectionFunc)(void);

#ifdef __cplusplus
}
#endif

#endif
