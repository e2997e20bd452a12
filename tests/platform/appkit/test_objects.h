#pragma once

// Objects the toolkit's tests bind controls to and send actions to.

#include "platform/appkit/ns_object.h"

#include <string>
#include <vector>

namespace appkit_test {

// A model with a number and a flag, observable as automatic key-value observing makes properties.
class Model : public NSObject {
public:
    double number = 0;
    bool flag = false;
    int sets = 0;  // values set through key-value coding

    void setNumber(double value)
    {
        number = value;
        didChangeValueForKey("number");
    }
    void setFlag(bool value)
    {
        flag = value;
        didChangeValueForKey("flag");
    }

    NSKeyValue valueForKey(const std::string& key) const override
    {
        if (key == "number")
            return number;
        if (key == "flag")
            return flag;
        return NSObject::valueForKey(key);
    }
    void setValueForKey(const NSKeyValue& value, const std::string& key) override
    {
        ++sets;
        if (key == "number")
            setNumber(doubleValue(value));
        else if (key == "flag")
            setFlag(boolValue(value));
        else
            NSObject::setValueForKey(value, key);
    }
};

// Takes the action "act:" and remembers who sent it.
class Target : public NSObject {
public:
    std::vector<NSObject*> senders;

    bool respondsToSelector(const std::string& selector) const override { return selector == "act:"; }
    void performSelector(const std::string& selector, NSObject* sender) override
    {
        if (selector != "act:")
            NSObject::performSelector(selector, sender);
        senders.push_back(sender);
    }
};

} // namespace appkit_test
