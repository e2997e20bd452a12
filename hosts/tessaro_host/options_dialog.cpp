/*
 * Runs the output module's options dialog once, with a user who works it: a keyboard user at the
 * terminal when there is no script, otherwise a scripted user. Either user is made before the
 * window opens and lives until it has closed. After a scripted run, a problem the script met or a
 * step it never reached is refused.
 */
#include "options_dialog.h"

#include "command_line.h"

#include "hosts/after_effects/scripted_user.h"
#include "hosts/after_effects/terminal_user.h"

#include <iostream>
#include <unistd.h>

namespace {

void openWindow(ae_host::OutputModule& module, AEIO_OutSpecH spec)
{
    A_Boolean interacted = 0;
    // Any nonzero A_Err is a failure; whether the user interacted is not looked at.
    if (const A_Err result = module.userOptionsDialog(spec, &interacted))
        throw std::runtime_error("the options dialog failed (" + std::to_string(result) + ")");
}

} // namespace

void runOptionsDialog(ae_host::OutputModule& module, AEIO_OutSpecH spec, const std::string& script)
{
    if (script.empty()) {
        // The terminal is checked before the window opens, so a refusal leaves nothing opened.
        if (isatty(STDIN_FILENO) != 1)
            throw CommandRefused("--dialog without a script takes the choices from the keyboard, and standard "
                                 "input is not a terminal: give the steps, e.g. --dialog \"Quality=Best,OK\"");
        ae_host::TerminalUser user(std::cin, std::cerr);
        openWindow(module, spec);
        return;
    }
    ae_host::ScriptedUser user(script);
    openWindow(module, spec);
    if (!user.problem().empty())
        throw CommandRefused("the options dialog: " + user.problem());
    if (const std::vector<ae_host::DialogStep> left = user.stepsLeft(); !left.empty())
        throw CommandRefused("the options dialog closed before \"" + left.front().written + "\"");
}
