/*
 * Turns a parsed dialog script into StepUser steps, adds none later, and keeps only the first
 * failed step's problem.
 */
#include "hosts/after_effects/scripted_user.h"

namespace ae_host {

ScriptedUser::ScriptedUser(const std::string& script)
{
    addSteps(parseDialogScript(script));
}

bool ScriptedUser::moreSteps(const SeenWindow&, std::vector<DialogStep>&)
{
    return false;
}

void ScriptedUser::stepFailed(const DialogStep&, const std::string& problem)
{
    if (problem_.empty())
        problem_ = problem;
}

} // namespace ae_host
