#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Loudness of a stereo render as broadcasters and mastering engineers measure it: K-weighted
    and gated after ITU-R BS.1770 / EBU R128, by Debian's libebur128. Silence measures -200.
*/
struct Loudness
{
    double integratedLufs = -200.0;    ///< the whole render, gated (how loud a loop of it is)
    double maxMomentaryLufs = -200.0;  ///< the loudest 400 ms, in steps of 100 ms (how loud one hit is)
    double truePeakDb = -200.0;        ///< the louder channel's peak between samples too (dBTP)
};

/** Measures the first two channels of audio at sampleRate. */
Loudness measureLoudness (const juce::AudioBuffer<float>& audio, double sampleRate);
