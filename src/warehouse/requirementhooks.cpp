/*
 * Keeps one program-wide set of hooks, created on first use and replaced as a whole.
 */
#include "warehouse/requirementhooks.h"

#include <utility>

namespace warehouse {

RequirementHooks &requirementHooks()
{
    static RequirementHooks hooks;
    return hooks;
}

RequirementHooks setRequirementHooks(RequirementHooks hooks)
{
    return std::exchange(requirementHooks(), std::move(hooks));
}

}  // namespace warehouse
