#pragma once

// The platform's error object: what a failed call leaves in its error argument.

#include <ostream>
#include <string>

#include "platform/metal/ns_object.h"

namespace NS {

class Error : public Object {
public:
    static SharedPtr<Error> make(std::string domain, Integer code, std::string description);

    const std::string& domain() const { return domain_; }
    Integer code() const { return code_; }
    const std::string& localizedDescription() const { return description_; }

private:
    Error(std::string domain, Integer code, std::string description);

    std::string domain_;
    Integer code_;
    std::string description_;
};

// Prints the description, or "(null)" for no error, as the platform's log formatting does.
std::ostream& operator<<(std::ostream& stream, const Error* error);
std::ostream& operator<<(std::ostream& stream, const SharedPtr<Error>& error);

} // namespace NS
