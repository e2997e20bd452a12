#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// A value of a property list, reduced to what readers here look at: dictionaries (keys in the
// list's own order) and strings; every other kind is Other.
struct PropertyListValue {
    enum class Kind { Dictionary, String, Other };

    Kind kind = Kind::Other;
    std::string string;
    std::vector<std::string> keys;
    std::vector<PropertyListValue> values;  // one per key

    // The dictionary entry named `key`, or null (also for a value that is no dictionary).
    const PropertyListValue* find(const std::string& key) const;
};

// Reads the property list file at `path`, XML or binary, of at most maxBytes bytes. Throws
// std::runtime_error "cannot open", "not a regular file", "larger than the limit", "cannot read",
// "changed while being read" or "not a property list".
PropertyListValue readPropertyList(const std::string& path, size_t maxBytes);

} // namespace platform
