#pragma once

// Nibs: a view hierarchy described in a file, built with its owner's outlets and actions wired.
//
// A nib of this toolkit is a small JSON file, NAME.nib in its bundle's folder:
//   {"view": ELEMENT}
// where an element is an object with a "class" and the keys that class takes:
//   "NSView":      "width", "height" (its size), "views" (its subviews)
//   "NSStackView": "orientation" ("horizontal" or "vertical"), "spacing", "edgeInsets" (one number
//                  for all four edges), "views"
//   "NSButton":    "title", "type" ("push" or "checkBox"), "action" (a selector of the owner,
//                  "ok:"), "keyEquivalent"
//   "NSTextField": "label" (text the user cannot change) or "text" (an editable field)
// and, for every class, "outlet" (the owner's key that gets the view), "hidden" and, inside a stack,
// "gravity" ("leading", "top", "center", "trailing", "bottom"). Anything else is an error.

#include "platform/appkit/ns_view.h"

#include <string>

// The nib at `path` built: the top view, held by the one reference returned. Outlets are set on
// `owner` with key-value coding, actions target it. Throws std::runtime_error for a file that
// cannot be read or does not describe a view hierarchy (or an outlet the owner does not have).
NSRef<NSView> loadNib(const std::string& path, NSObject* owner);
