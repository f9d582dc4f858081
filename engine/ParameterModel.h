#pragma once

#include <juce_core/juce_core.h>

/** The rate every voice, the scheduler and the delays run at, whatever the host's rate. */
constexpr int internalSampleRate = 192000;

/** How many parameters the instrument has; valid parameter indices are 0 to numParameters - 1. */
constexpr int numParameters = 51;

/** The parameter IDs in index order. They key the parameter tree, the saved state and the
    presets, so none of them may ever change.
*/
extern const char* const parameterIds[numParameters];

/** The display names of the parameters, in the same order as parameterIds. */
extern const char* const parameterNames[numParameters];

/** Maps a parameter's normalised value (0 to 1) to the value the engine works with: a mode
    number, a 0/1 switch, a count, Hz, dB, semitones or a time value, depending on the index.

    Indices outside 0 to 47 (negative ones included) return the value unchanged. Values outside
    0 to 1 are not clamped. Pure; safe to call from any thread, the audio thread included.
*/
double convertParameterValue (double value, int index);

/** The free-running delay time in milliseconds for a delay time value of 0 to 0.8 (30 ms at 0,
    82 ms at 0.4, 410.3 ms at 0.8), rounded at every step in single precision. The stereo delay
    and the time texts share it, so what a user reads is what the echo does.
*/
float freeDelayTimeMs (float timeValue) noexcept;

/** freeDelayTimeMs (timeValue) in whole milliseconds, e.g. "82 ms". Allocates. */
juce::String freeDelayTimeText (float timeValue);

/** The text a host shows for a parameter at the normalised value, e.g. "C", "81%", "10.08 Hz",
    "-17.0dB", "6.9 kHz" or "82 ms". An index outside 0 to 50 gives the value with two decimals.

    Pure, but allocates the returned string.
*/
juce::String parameterValueToText (float value, int index);

/** The default normalised value of each parameter, in the same order as parameterIds. With these
    the arpeggiator is on and synced to the tempo and the voices play in mono.
*/
extern const double parameterDefaults[numParameters];
