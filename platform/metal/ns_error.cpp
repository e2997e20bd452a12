/*
 * Builds errors whose one reference goes to the caller, and prints them by description, printing
 * "(null)" for no error.
 */
#include "platform/metal/ns_error.h"

namespace NS {

Error::Error(std::string domain, Integer code, std::string description)
    : domain_(std::move(domain)), code_(code), description_(std::move(description))
{
}

SharedPtr<Error> Error::make(std::string domain, Integer code, std::string description)
{
    return TransferPtr(new Error(std::move(domain), code, std::move(description)));
}

std::ostream& operator<<(std::ostream& stream, const Error* error)
{
    return stream << (error ? error->localizedDescription() : std::string("(null)"));
}

std::ostream& operator<<(std::ostream& stream, const SharedPtr<Error>& error)
{
    // Forwards the held pointer, so an empty SharedPtr also prints "(null)".
    return stream << error.get();
}

} // namespace NS
