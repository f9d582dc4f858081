#pragma once

#include <juce_core/juce_core.h>

/** A tempo-synced musical length: a fraction of a whole note, straight, triplet or dotted.

    Used for the arpeggiator's step and the delay times when they follow the host tempo, and
    for their display texts. At most one of triplet and dotted is set.
*/
struct NoteValue
{
    int numerator = 1;      ///< 1, 2, 4 or 8
    int denominator = 1;    ///< 64, 32, 16, 8, 4, 2 or 1
    bool triplet = false;   ///< length times 0.666666667
    bool dotted = false;    ///< length times 1.5

    /** Picks one of 30 lengths for a normalised value: ten fractions from 1/64 to 8/1, each cut
        into thirds (triplet, straight, dotted). 0 gives 1/64T, 0.5 gives 1/4D, 1 gives 8D.
        Values whose step falls outside the ten fractions give 1/1.
    */
    static NoteValue fromNormalised (float x) noexcept;

    /** The whole-number tempo that synced lengths are computed at: the tempo truncated toward
        zero, and never below 1 BPM.

        toSamples divides by the tempo, and a host may report a tempo below 1 BPM (or none that
        is a number at all), which would give an endless step or delay. Every caller that turns
        a host tempo into a synced length (the arpeggiator and the delays) goes through this one
        function, so they all treat such tempos alike: as 1 BPM.
    */
    static int wholeBeatsPerMinute (double bpm) noexcept;

    /** The length in samples at the given rate and whole-number tempo, not truncated.
        The tempo must be at least 1 BPM: pass it through wholeBeatsPerMinute.
    */
    double toSamples (int sampleRate, int bpm) const noexcept;

    /** The display text: the fraction ("1/16", or "4" for a whole number), then "T" for a
        triplet or "D" for a dotted length. Allocates.
    */
    juce::String toString() const;
};
