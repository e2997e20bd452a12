/*
 * Parses a comma-separated dialog script into DialogStep values. Each piece is trimmed of spaces
 * and tabs and empty pieces are dropped. stepOf then classifies the rest as a set, a stepper press
 * or a plain press by its shape.
 */
#include "hosts/after_effects/dialog_script.h"

#include <stdexcept>

namespace ae_host {

namespace {

std::string trimmed(const std::string& text)
{
    // Only spaces and tabs count as blanks; an all-blank string gives an empty one.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

DialogStep stepOf(const std::string& written)
{
    // A press by default, with the whole text as the button's name.
    DialogStep step{DialogStep::Kind::press, written, {}, written};
    // An equals sign is checked before a trailing sign, so "Chunks=+" sets Chunks to "+" rather
    // than stepping it.
    if (const size_t equals = written.find('='); equals != std::string::npos) {
        step.kind = DialogStep::Kind::set;
        step.target = trimmed(written.substr(0, equals));
        step.value = trimmed(written.substr(equals + 1));
        if (step.value.empty())
            throw std::invalid_argument("dialog step \"" + written + "\" sets nothing");
    } else if (written.size() > 1 && (written.back() == '+' || written.back() == '-')) {
        // Only text longer than one character counts as a stepper, so a lone "+" is a press of a
        // button named "+".
        step.kind = written.back() == '+' ? DialogStep::Kind::stepUp : DialogStep::Kind::stepDown;
        step.target = trimmed(written.substr(0, written.size() - 1));
    }
    if (step.target.empty())
        throw std::invalid_argument("dialog step \"" + written + "\" names nothing");
    return step;
}

} // namespace

std::vector<DialogStep> parseDialogScript(const std::string& script)
{
    std::vector<DialogStep> steps;
    size_t start = 0;
    for (;;) {
        const size_t comma = script.find(',', start);
        // substr with npos runs to the end, so the last piece needs no comma. For "OK," the piece
        // after the comma is empty and skipped, giving one step.
        const std::string written = trimmed(script.substr(start, comma == std::string::npos ? comma : comma - start));
        if (!written.empty())
            steps.push_back(stepOf(written));
        if (comma == std::string::npos)
            return steps;
        start = comma + 1;
    }
}

} // namespace ae_host
