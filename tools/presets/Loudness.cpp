/*
 * Feeds a stereo render to libebur128 in 100 ms slices and reads the momentary loudness after each
 * slice. Once everything is added, it reads the gated integrated loudness and each channel's true
 * peak. The unique_ptr frees the state on every return, and a state that cannot be made leaves
 * every field at -200.
 */
#include "Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    // libebur128 reports silence as minus infinity; -200 keeps the maxima and the printed figures
    // finite.
    double orSilence (double lufs) { return std::isfinite (lufs) ? lufs : -200.0; }
}

Loudness measureLoudness (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto destroy = [] (ebur128_state* state) { ebur128_destroy (&state); };
    const std::unique_ptr<ebur128_state, decltype (destroy)> state (
        ebur128_init (2, (unsigned long) sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK), destroy);
    Loudness result;

    if (state == nullptr)
        return result;

    // The momentary loudness is read every 100 ms, where BS.1770's gating blocks start.
    const auto hop = (int) (sampleRate / 10.0);
    // On the last, shorter slice only the first frames pairs are filled, and only those are passed
    // to the library.
    std::vector<float> interleaved ((size_t) hop * 2);

    for (int start = 0; start < audio.getNumSamples(); start += hop)
    {
        const auto frames = std::min (hop, audio.getNumSamples() - start);

        for (int i = 0; i < frames; ++i)
            for (int channel = 0; channel < 2; ++channel)
                interleaved[(size_t) (2 * i + channel)] = audio.getSample (channel, start + i);

        ebur128_add_frames_float (state.get(), interleaved.data(), (size_t) frames);

        double momentary = -HUGE_VAL;
        ebur128_loudness_momentary (state.get(), &momentary);
        result.maxMomentaryLufs = std::max (result.maxMomentaryLufs, orSilence (momentary));
    }

    double integrated = -HUGE_VAL;
    ebur128_loudness_global (state.get(), &integrated);
    result.integratedLufs = orSilence (integrated);

    double truePeak = 0.0;

    for (unsigned int channel = 0; channel < 2; ++channel)
    {
        double channelPeak = 0.0;
        ebur128_true_peak (state.get(), channel, &channelPeak);
        truePeak = std::max (truePeak, channelPeak);
    }

    // The true peak is a linear amplitude, so 1.0 gives 0 dBTP and 0.5 about -6 dBTP.
    result.truePeakDb = truePeak > 0.0 ? 20.0 * std::log10 (truePeak) : -200.0;
    return result;
}
