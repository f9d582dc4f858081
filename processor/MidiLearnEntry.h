#pragma once

/** One MIDI-learn binding: a controller number that drives a parameter. */
struct MidiLearnEntry
{
    int controller = -1;     ///< MIDI controller number, 0 to 127
    int parameterIndex = -1; ///< parameter index, 0 to 50

    bool operator== (const MidiLearnEntry& other) const noexcept
    {
        return controller == other.controller && parameterIndex == other.parameterIndex;
    }
};
