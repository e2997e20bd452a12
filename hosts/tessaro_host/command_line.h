#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// The words of a tessaro-host command line: positional arguments and "--name value" or "--flag"
// options. Every option must be one the command declared.
class CommandLine {
public:
    // valueOptions take the next word as their value; flags take none; optionalValueOptions take
    // the next word unless there is none or it looks like an option (their value is then empty).
    // A word that begins with "-" (other than "-" alone) looks like an option: as the value of a
    // valueOption it is refused, for "--out -h" is a forgotten value, not a file named "-h"; so is
    // an empty value, which names nothing.
    CommandLine(const std::vector<std::string>& words, const std::vector<std::string>& valueOptions,
                const std::vector<std::string>& flags, const std::vector<std::string>& optionalValueOptions = {});

    // Whether the words ask for help ("--help" or "-h") other than as the value of a valueOption
    // (which the constructor refuses).
    static bool asksForHelp(const std::vector<std::string>& words, const std::vector<std::string>& valueOptions);

    const std::vector<std::string>& positional() const { return positional_; }
    bool has(const std::string& option) const { return values_.count(option) != 0; }
    std::string text(const std::string& option, const std::string& fallback) const;
    int64_t integer(const std::string& option, int64_t fallback, int64_t min, int64_t max) const;

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> values_;
};

// What the user asked for cannot be done as asked: the program says why and exits 2, as for a
// command it cannot read, but without repeating the usage.
class CommandRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest picture side the codec takes: a wider or higher export would be refused by the
// plug-in, so the command refuses it before anything is touched.
constexpr int kLargestSide = 16384;

// "1920x1080" → width and height, each 1..kLargestSide. Throws std::invalid_argument.
void parseSize(const std::string& text, int& width, int& height);
// "30000/1001" or "25" → numerator and denominator, both positive. Throws std::invalid_argument.
void parseRate(const std::string& text, int64_t& numerator, int64_t& denominator);
