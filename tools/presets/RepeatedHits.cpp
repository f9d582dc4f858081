/*
 * Builds drum patterns at 120 BPM and measures what repeated hits of a preset do to its output.
 * play renders the hits with PresetRenderer, keeping half a second after the last one, and hands
 * the audio to measure. measure records the sample peak, true peak and integrated loudness of the
 * whole render. It then compares the largest sample step near the first onset with the largest
 * step in the first 3 ms of each later onset. stepRiseDb turns that pair into dB, while
 * hitLoudness renders one half-second note and keeps its loudest momentary LUFS.
 */
#include "RepeatedHits.h"

#include "Loudness.h"

#include <cmath>

namespace
{
    // At 120 BPM a beat lasts 0.5 s.
    constexpr double secondsPerBeat = 60.0 / 120.0;

    // Hit i sits at i * spacing, so count 4 with spacing 0.5 gives 0, 0.5, 1.0 and 1.5 s.
    std::vector<PresetRenderer::Hit> evenHits (int count, double spacing, int velocity)
    {
        std::vector<PresetRenderer::Hit> hits;

        for (int i = 0; i < count; ++i)
            hits.push_back ({ i * spacing, velocity });

        return hits;
    }

    /** The largest step between neighbouring samples of either channel in [start, end). A note
        starts within 0.6 ms of its hit (the next 64-sample chunk of the engine's rate, then the
        resampler's delay), so 3 ms hold its first edge. */
    double largestStep (const juce::AudioBuffer<float>& audio, int start, int end)
    {
        double step = 0.0;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = std::max (1, start); i < std::min (end, audio.getNumSamples()); ++i)
                step = std::max (step, (double) std::abs (audio.getSample (channel, i) - audio.getSample (channel, i - 1)));

        return step;
    }
}

double RepeatedHits::stepRiseDb() const
{
    // The 1e-9 floors keep the log finite when either step is zero; a worst step of 0.2 against a
    // first of 0.1 gives about 6.0 dB.
    return 20.0 * std::log10 (std::max (worstStep, 1.0e-9) / std::max (firstStep, 1.0e-9));
}

std::vector<PresetRenderer::Hit> RepeatedHits::quarterNotes (int velocity)
{
    return evenHits (4, secondsPerBeat, velocity);
}

std::vector<PresetRenderer::Hit> RepeatedHits::quarterNotesThenRoll (int velocity)
{
    auto hits = quarterNotes (velocity);

    // The roll's eight sixteenths are 0.125 s apart, starting at 2.0 s and ending at 2.875 s.
    for (const auto& hit : evenHits (8, secondsPerBeat / 4.0, velocity))
        hits.push_back ({ 4.0 * secondsPerBeat + hit.seconds, velocity });

    return hits;
}

double RepeatedHits::hitLoudness (const juce::MemoryBlock& presetFile, int velocity, double sampleRate)
{
    return measureLoudness (PresetRenderer::renderNote (presetFile, velocity, sampleRate, (int) (0.5 * sampleRate)), sampleRate)
        .maxMomentaryLufs;
}

RepeatedHits RepeatedHits::play (const juce::MemoryBlock& presetFile, const std::vector<PresetRenderer::Hit>& hits,
                                 double sampleRate)
{
    // Takes the last hit in the vector as the latest; with it at 2.875 s and 48 kHz the render is
    // 3.375 * 48000 = 162000 samples.
    const auto length = (int) ((hits.back().seconds + 0.5) * sampleRate);
    return measure (PresetRenderer::renderHits (presetFile, hits, sampleRate, length), sampleRate, hits);
}

RepeatedHits RepeatedHits::measure (const juce::AudioBuffer<float>& audio, double sampleRate,
                                    const std::vector<PresetRenderer::Hit>& hits)
{
    RepeatedHits result;
    const auto peak = std::max (audio.getMagnitude (0, 0, audio.getNumSamples()), audio.getMagnitude (1, 0, audio.getNumSamples()));
    // Silence gets -200 dB, the same floor as the field's default.
    result.peakDb = peak > 0.0f ? 20.0 * std::log10 ((double) peak) : -200.0;

    const auto loudness = measureLoudness (audio, sampleRate);
    result.truePeakDb = loudness.truePeakDb;
    result.loudnessLufs = loudness.integratedLufs;

    const auto sampleOf = [sampleRate] (double seconds) { return (int) std::lround (seconds * sampleRate); };
    // The first hit's 50 ms window stops at the second hit, so a following onset never counts as
    // the first sound's own movement.
    const auto firstEnd = std::min (sampleOf (hits[0].seconds + 0.05), hits.size() > 1 ? sampleOf (hits[1].seconds) : audio.getNumSamples());
    result.firstStep = largestStep (audio, sampleOf (hits[0].seconds), firstEnd);

    for (size_t i = 1; i < hits.size(); ++i)
    {
        const auto start = sampleOf (hits[i].seconds);
        // At 48 kHz the 3 ms window is 144 samples.
        const auto step = largestStep (audio, start, start + sampleOf (0.003));

        // The strict comparison keeps the earliest hit on ties, and worstHit stays 0 when no later
        // step exceeds zero.
        if (step > result.worstStep)
        {
            result.worstStep = step;
            result.worstHit = (int) i;
        }
    }

    return result;
}
