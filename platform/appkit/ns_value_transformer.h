#pragma once

// Value transformers that bindings apply between a bound object and the attribute bound to it.

#include "platform/appkit/ns_object.h"

#include <string>

// The name of the transformer that turns YES into NO and NO into YES.
extern const std::string NSNegateBooleanTransformerName;

class NSValueTransformer : public NSObject {
public:
    // The process-wide transformer registered under `name`; null for an unknown name.
    static NSValueTransformer* valueTransformerForName(const std::string& name);

    virtual NSKeyValue transformedValue(const NSKeyValue& value) const = 0;
    // The way back, for a bound attribute whose value the user changes.
    virtual NSKeyValue reverseTransformedValue(const NSKeyValue& value) const = 0;

protected:
    NSValueTransformer() = default;
};
