#pragma once

// The values that key-value coding and bindings pass around: what an Objective-C `id` holding an
// NSNumber, an NSString, another object or nil would be.

#include <cstdint>
#include <string>
#include <variant>

class NSObject;

using NSKeyValue = std::variant<std::monostate, bool, int64_t, double, std::string, NSObject*>;

// NSNumber's conversions: a number or a boolean as the asked-for kind; nil, a text or an object is
// NO / 0. A double becomes an integer truncated toward zero, within the integer's range (NaN: 0).
bool boolValue(const NSKeyValue& value);
int64_t integerValue(const NSKeyValue& value);
double doubleValue(const NSKeyValue& value);
// The object held, or null.
NSObject* objectValue(const NSKeyValue& value);
