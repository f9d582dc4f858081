#pragma once

#include "PresetRenderer.h"

#include <vector>

/** A sound played again and again as a drummer plays it, at 120 BPM, and what that does to the
    output: the oscillators run on between notes, so every note after the first starts wherever
    they are.
*/
struct RepeatedHits
{
    double peakDb = -200.0;       ///< the largest sample of either channel, dBFS
    double truePeakDb = -200.0;   ///< the peak between samples too, dBTP
    double loudnessLufs = -200.0; ///< integrated loudness of the whole pattern
    double firstStep = 0.0;       ///< the first hit's largest sample-to-sample step in its first 50 ms: how fast the sound moves of itself
    double worstStep = 0.0;       ///< the largest step in the first 3 ms of any later hit: where a note that starts mid-cycle steps
    int worstHit = 0;             ///< which hit that was, from 0

    /** How far the worst later onset step lies above the first hit's own steps, dB. */
    double stepRiseDb() const;

    /** Four quarter notes (a groove's kick or backbeat). */
    static std::vector<PresetRenderer::Hit> quarterNotes (int velocity);

    /** A bar of quarter notes, then a bar's first half in sixteenths (a fill's roll). */
    static std::vector<PresetRenderer::Hit> quarterNotesThenRoll (int velocity);

    /** Renders the pattern with a fresh instance of the preset at sampleRate, with half a second
        after the last hit, and measures it. */
    static RepeatedHits play (const juce::MemoryBlock& presetFile, const std::vector<PresetRenderer::Hit>& hits,
                              double sampleRate);

    /** The loudness of one hit at velocity on a fresh instance: its loudest 400 ms (LUFS). Every
        velocity meets the same oscillator phases and noise, so only the velocity tells. */
    static double hitLoudness (const juce::MemoryBlock& presetFile, int velocity, double sampleRate);

    /** Measures a render of hits at sampleRate. */
    static RepeatedHits measure (const juce::AudioBuffer<float>& audio, double sampleRate,
                                 const std::vector<PresetRenderer::Hit>& hits);
};
