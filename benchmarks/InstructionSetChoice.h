#pragma once

#include "engine/InstructionSet.h"

#include <cstdlib>
#include <cstring>

/** QUORVELLE_INSTRUCTION_SET=baseline in the environment keeps the engine to its baseline loops,
    to compare them with the wider ones. */
inline void applyInstructionSetChoice()
{
    if (const char* chosen = std::getenv ("QUORVELLE_INSTRUCTION_SET"); chosen != nullptr && std::strcmp (chosen, "baseline") == 0)
        InstructionSet::limitTo (InstructionSet::baseline);
}
