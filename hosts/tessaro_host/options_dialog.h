#pragma once

#include "hosts/after_effects/output_module.h"

#include <string>

// The user opens the output module's options window, as After Effects lets them before a render,
// and works it by `script` (hosts/after_effects/dialog_script.h) or, without one, from the keyboard
// at the terminal. Throws CommandRefused when a step of the script cannot be done, when steps are
// left after the window closed, or when there is neither a script nor a terminal; throws
// std::runtime_error when the module answers an error.
void runOptionsDialog(ae_host::OutputModule& module, AEIO_OutSpecH spec, const std::string& script);
