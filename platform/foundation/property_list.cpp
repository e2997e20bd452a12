/*
 * Reads a property list file into a PropertyListValue tree. readCapped loads the whole file within
 * a byte limit, and libplist parses the bytes, XML or binary. convert then copies strings and
 * dictionaries out of libplist's tree before that tree is freed. Every other kind, and any
 * dictionary nested kMaxDepth deep or more, becomes Other.
 */
#include "platform/foundation/property_list.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace platform {

namespace {

// Deeper nesting than any reader here looks at is kept as Other, so that a hostile file cannot
// make the conversion recurse without bound.
constexpr int kMaxDepth = 16;

// Closes the descriptor that the unique_ptr points at; that pointer addresses the local fd, so the
// owner must not outlive it.
struct FileCloser {
    void operator()(const int* fd) const { ::close(*fd); }
};

// libplist of this Debian release has no file reader of its own.
std::string readCapped(const std::string& path, size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open");
    std::unique_ptr<const int, FileCloser> closer(&fd);
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw std::runtime_error("not a regular file");
    // An oversized file fails here, before any byte is read.
    if (uint64_t(status.st_size) > maxBytes)
        throw std::runtime_error("larger than the limit");
    // One byte more than fstat promised tells a file that grew meanwhile.
    const size_t expected = size_t(status.st_size);
    // A 10-byte file reads into 11 slots; if all 11 fill, the file grew after fstat.
    std::string bytes(expected + 1, '\0');
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            throw std::runtime_error("cannot read");
        // Zero means end of file; a file that shrank meanwhile leaves filled below expected and is
        // returned at its shorter length.
        if (got == 0)
            break;
        filled += size_t(got);
    }
    if (filled > expected)
        throw std::runtime_error("changed while being read");
    bytes.resize(filled);
    return bytes;
}

PropertyListValue convert(plist_t node, int depth)
{
    PropertyListValue value;
    const plist_type type = plist_get_node_type(node);
    if (type == PLIST_STRING) {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        value.kind = PropertyListValue::Kind::String;
        value.string = text ? text : "";
        std::free(text);
    } else if (type == PLIST_DICT && depth < kMaxDepth) {
        value.kind = PropertyListValue::Kind::Dictionary;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        // The iterator is freed with std::free whenever the function leaves, including when a
        // nested convert throws.
        std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &key, &item);
            std::unique_ptr<char, decltype(&std::free)> keyOwner(key, &std::free);
            // A null item marks the end of the dictionary; keyOwner still frees whatever key that
            // last call gave.
            if (!item)
                break;
            value.keys.emplace_back(key ? key : "");
            value.values.push_back(convert(item, depth + 1));
        }
    }
    return value;
}

} // namespace

const PropertyListValue* PropertyListValue::find(const std::string& key) const
{
    // The Kind test in the loop condition makes a non-dictionary return null; with duplicate keys
    // the first match wins.
    for (size_t i = 0; kind == Kind::Dictionary && i < keys.size(); ++i)
        if (keys[i] == key)
            return &values[i];
    return nullptr;
}

PropertyListValue readPropertyList(const std::string& path, size_t maxBytes)
{
    const std::string bytes = readCapped(path, maxBytes);
    plist_t root = nullptr;
    // Empty files, and files too long for libplist's 32-bit length, are never parsed; root stays
    // null and they fail as "not a property list".
    if (!bytes.empty() && bytes.size() <= UINT32_MAX)
        plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
    if (!root)
        throw std::runtime_error("not a property list");
    // libplist's tree is freed once convert has copied everything it needs into the returned
    // value.
    std::unique_ptr<void, decltype(&plist_free)> owner(root, &plist_free);
    return convert(root, 0);
}

} // namespace platform
