/*
 * Maps transformer names to shared instances. Only the negate-boolean name is known; its one
 * instance is built on the first request and kept in a function-local static.
 */
#include "platform/appkit/ns_value_transformer.h"

const std::string NSNegateBooleanTransformerName = "NSNegateBoolean";

namespace {

class NegateBooleanTransformer : public NSValueTransformer {
public:
    NegateBooleanTransformer() { makeImmortal(); }

    // Both directions negate, since negation is its own inverse.
    NSKeyValue transformedValue(const NSKeyValue& value) const override { return !boolValue(value); }
    NSKeyValue reverseTransformedValue(const NSKeyValue& value) const override { return !boolValue(value); }
};

} // namespace

NSValueTransformer* NSValueTransformer::valueTransformerForName(const std::string& name)
{
    if (name == NSNegateBooleanTransformerName) {
        static NegateBooleanTransformer* const negate = new NegateBooleanTransformer();
        return negate;
    }
    return nullptr;
}
