/*
 * Splits a command's words into positional arguments and declared options, keeping each option's
 * value in a map by name. It also parses the integer, size and rate forms the export command
 * reads. The constructor walks the words once, so an option given twice keeps its later value.
 * asksForHelp makes its own walk and skips the word after each valueOption. Integers go through
 * strtoll and must use the whole text.
 */
#include "command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace {

bool contains(const std::vector<std::string>& list, const std::string& word)
{
    return std::find(list.begin(), list.end(), word) != list.end();
}

bool looksLikeAnOption(const std::string& word)
{
    // A lone "-" is not an option and may serve as a value. "-5" looks like an option, so a
    // negative number is refused as a valueOption's value.
    return word.size() > 1 && word[0] == '-';
}

int64_t parseInteger(const std::string& text, const std::string& what)
{
    if (text.empty())
        throw std::invalid_argument("missing " + what);
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // An overflow sets ERANGE, and an end short of the text means trailing characters, so "12abc"
    // is refused. Leading spaces are still skipped by strtoll.
    if (errno != 0 || end != text.c_str() + text.size())
        throw std::invalid_argument("not a number for " + what + ": " + text);
    return value;
}

} // namespace

CommandLine::CommandLine(const std::vector<std::string>& words, const std::vector<std::string>& valueOptions,
                         const std::vector<std::string>& flags, const std::vector<std::string>& optionalValueOptions)
{
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Only a "--" prefix marks an option here, so "-h" or a lone "-" is positional.
        if (word.rfind("--", 0) != 0) {
            positional_.push_back(word);
        } else if (contains(flags, word)) {
            // A flag's stored value is empty, so text() gives "" rather than the fallback; has()
            // is how a flag is read.
            values_[word] = "";
        } else if (contains(valueOptions, word)) {
            if (i + 1 >= words.size())
                throw std::invalid_argument(word + " needs a value");
            if (looksLikeAnOption(words[i + 1]))
                throw std::invalid_argument(word + " needs a value, not the option " + words[i + 1]);
            // An empty value is a variable left unset, not a wish for the default: --audio-out ""
            // would silently leave the sound out, --audio "" put a tone in place of the user's.
            if (words[i + 1].empty())
                throw std::invalid_argument(word + " needs a value, not an empty one");
            values_[word] = words[++i];
        } else if (contains(optionalValueOptions, word)) {
            const bool valueFollows = i + 1 < words.size() && !looksLikeAnOption(words[i + 1]);
            // With "--dialog --alpha", --dialog gets an empty value and --alpha is handled on the
            // next turn.
            values_[word] = valueFollows ? words[++i] : "";
        } else {
            throw std::invalid_argument("unknown option " + word);
        }
    }
}

bool CommandLine::asksForHelp(const std::vector<std::string>& words, const std::vector<std::string>& valueOptions)
{
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--help" || words[i] == "-h")
            return true;
        // The skip keeps "--video -h" from counting as a help request. Flags and
        // optionalValueOptions skip nothing.
        if (contains(valueOptions, words[i]))
            ++i;
    }
    return false;
}

std::string CommandLine::text(const std::string& option, const std::string& fallback) const
{
    const auto found = values_.find(option);
    return found == values_.end() ? fallback : found->second;
}

int64_t CommandLine::integer(const std::string& option, int64_t fallback, int64_t min, int64_t max) const
{
    const auto found = values_.find(option);
    if (found == values_.end())
        return fallback;
    const int64_t value = parseInteger(found->second, option);
    if (value < min || value > max)
        throw std::invalid_argument(option + " must be between " + std::to_string(min) + " and " +
                                    std::to_string(max));
    return value;
}

void parseSize(const std::string& text, int& width, int& height)
{
    // Splits at the first 'x': "1920x1080" gives 1920 and 1080, and "x1080" fails as a missing
    // width.
    const size_t x = text.find('x');
    if (x == std::string::npos)
        throw std::invalid_argument("size must be WIDTHxHEIGHT: " + text);
    const int64_t w = parseInteger(text.substr(0, x), "width");
    const int64_t h = parseInteger(text.substr(x + 1), "height");
    if (w < 1 || h < 1 || w > kLargestSide || h > kLargestSide)
        throw std::invalid_argument("size out of range: " + text + " (each side 1 to " + std::to_string(kLargestSide) +
                                    ", the largest the codec takes)");
    width = int(w);
    height = int(h);
}

void parseRate(const std::string& text, int64_t& numerator, int64_t& denominator)
{
    const size_t slash = text.find('/');
    // Without a slash the whole text is the numerator: "25" gives 25/1, while "30000/1001" keeps
    // both parts.
    numerator = parseInteger(text.substr(0, slash), "rate");
    denominator = slash == std::string::npos ? 1 : parseInteger(text.substr(slash + 1), "rate");
    if (numerator < 1 || denominator < 1 || numerator > 1000000 || denominator > 1000000)
        throw std::invalid_argument("rate out of range: " + text);
}
