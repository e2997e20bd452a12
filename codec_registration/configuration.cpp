/*
 * Finds and reads the per-user JSON settings file, turning each way the file can fail into an
 * empty object plus a note for the user. load checks the folder, then whether the file can be
 * read, then parses one JSON value. loaded() caches that document and its notes in a
 * function-local static, so config() and configurationFileNotes() share a single read. readInt
 * gives the settings readers range-checked ints.
 */
#include "configuration.h"

#include "platform/foundation/search_paths.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace kst {

const std::string kConfigFilename = "config.json";

std::string getConfigurationPath()
{
    const std::string base = platform::userApplicationSupportDirectory();
    // Without a support folder there is no file to look for; load treats this like a missing file
    // and adds no note.
    if (base.empty())
        return {};
    return base + "/Keelstone";
}

std::string defaultLoad()
{
    return "{\n    }";
}

std::string configurationFileName()
{
    return getConfigurationPath() + "/" + kConfigFilename;
}

namespace {

void note(std::vector<std::string>* notes, const std::string& text)
{
    if (notes)
        notes->push_back(text);
}

// What keeps a file that is there from being read, in words; "" when nothing does, or when
// nothing is there.
std::string unreadable(const std::string& fileName)
{
    struct stat status {};
    // A file that does not exist gives "", so the usual case of no settings file produces no note;
    // other stat failures give the system's error text.
    if (::stat(fileName.c_str(), &status) != 0)
        return errno == ENOENT ? "" : std::strerror(errno);
    if (S_ISDIR(status.st_mode))
        return "a folder, not a file";
    // A successful stat does not show that the process may read the file, so read permission is
    // checked separately.
    if (::access(fileName.c_str(), R_OK) != 0)
        return std::strerror(errno);
    return "";
}

// A parse error's text without the library's bracketed code.
std::string withoutCode(const std::string& text)
{
    const size_t end = text.find("] ");
    return text.rfind('[', 0) == 0 && end != std::string::npos ? text.substr(end + 2) : text;
}

// Parsing defaultLoad's text gives the empty object that each failure path of load returns.
nlohmann::json empty()
{
    return nlohmann::json::parse(defaultLoad());
}

} // namespace

nlohmann::json load(std::vector<std::string>* notes)
{
    if (getConfigurationPath().empty())
        return empty();
    const std::string fileName = configurationFileName();
    if (const std::string why = unreadable(fileName); !why.empty()) {
        note(notes, "cannot read the settings (" + why + "): all are ignored");
        return empty();
    }
    std::ifstream in(fileName);
    if (!in.is_open())
        return empty();
    nlohmann::json document;
    try {
        // Reads one JSON value; whatever follows it is not read.
        in >> document;
    } catch (const std::exception& error) {
        note(notes, "the settings are not JSON (" + withoutCode(error.what()) + "): all are ignored");
        return empty();
    }
    // Trailing whitespace is skipped first, so only real leftover text such as a second value
    // earns the note.
    if (!(in >> std::ws).eof())
        note(notes, "what follows the first JSON value is ignored");
    // The non-object document is still returned; the settings readers find no keys in it and keep
    // their defaults.
    if (!document.is_object())
        note(notes, std::string("the settings are a JSON ") + document.type_name() + ", not an object: all are ignored");
    return document;
}

namespace {

struct Loaded {
    nlohmann::json document;
    std::vector<std::string> notes;
};

const Loaded& loaded()
{
    // The language initialises this once, and concurrent first callers wait for it, so the file is
    // read at most once per process.
    static const Loaded configuration = [] {
        Loaded read;
        read.document = load(&read.notes);
        return read;
    }();
    return configuration;
}

} // namespace

const nlohmann::json& config()
{
    return loaded().document;
}

const std::vector<std::string>& configurationFileNotes()
{
    return loaded().notes;
}

int readInt(const nlohmann::json& value)
{
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > uint64_t(kMax))
            throw std::out_of_range("number out of the int range");
        return int(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if (number < kMin || number > kMax)
            throw std::out_of_range("number out of the int range");
        return int(number);
    }
    if (value.is_number_float()) {
        // trunc rounds toward zero before the range check: -2.7 becomes -2 and 2147483647.9
        // becomes 2147483647.
        const double number = std::trunc(value.get<double>());
        if (!(number >= double(kMin) && number <= double(kMax)))  // also NaN
            throw std::out_of_range("number out of the int range");
        return int(number);
    }
    throw std::invalid_argument("not a number");
}

} // namespace kst
