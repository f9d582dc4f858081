#include "SoundMeasures.h"

#include "FftPower.h"

#include <algorithm>
#include <cmath>
#include <numeric>

std::vector<float> monoOf (const juce::AudioBuffer<float>& audio)
{
    std::vector<float> mono ((size_t) audio.getNumSamples());

    for (int i = 0; i < audio.getNumSamples(); ++i)
        mono[(size_t) i] = 0.5f * (audio.getSample (0, i) + audio.getSample (1, i));

    return mono;
}

namespace
{
    double toDb (double power) { return 10.0 * std::log10 (std::max (power, 1.0e-20)); }

    /** Mean power of both channels over [start, start + length). */
    double meanPower (const juce::AudioBuffer<float>& audio, int start, int length)
    {
        double sum = 0.0;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = start; i < start + length; ++i)
                sum += (double) audio.getSample (channel, i) * audio.getSample (channel, i);

        return sum / (2.0 * length);
    }

    /** The signal through two passes of a second-order filter: 24 dB an octave beyond the corner. */
    std::vector<float> filteredTwice (std::vector<float> signal, const juce::IIRCoefficients& coefficients)
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            juce::IIRFilter filter;
            filter.setCoefficients (coefficients);
            filter.processSamples (signal.data(), (int) signal.size());
        }

        return signal;
    }

    double energyOf (const std::vector<float>& signal, int start, int end)
    {
        double sum = 0.0;

        for (int i = std::max (0, start); i < std::min (end, (int) signal.size()); ++i)
            sum += (double) signal[(size_t) i] * signal[(size_t) i];

        return sum;
    }

    /** Onsets in the level of 1 ms frames of signal from start for 40 ms: a frame within 30 dB of
        the loudest counts when the level has fallen 10 dB or more from the last onset's peak and
        risen 10 dB or more again since (the first, out of the silence before the note, needs
        neither). A clap's quick bursts count one each; neither a decay nor the random ripple of a
        steady noise, a dB or two in frames of 1 ms, makes such a dip and rise. (A low tone's own
        cycles do, so the count speaks of noises.) */
    int countBursts (const std::vector<float>& signal, int start, double sampleRate)
    {
        constexpr double dipDb = 10.0;
        const auto frame = std::max (1, (int) (0.001 * sampleRate));
        std::vector<double> levels;

        for (int f = 0; f < 40; ++f)
            levels.push_back (toDb (energyOf (signal, start + f * frame, start + (f + 1) * frame) / frame));

        const auto loudest = *std::max_element (levels.begin(), levels.end());
        int count = 0;
        bool inBurst = false;
        double peak = 0.0, valley = -400.0;

        for (const auto level : levels)
        {
            if (inBurst)
            {
                peak = std::max (peak, level);
                inBurst = level > peak - dipDb;
                valley = level;
            }
            else if (level >= valley + dipDb && level >= loudest - 30.0)
            {
                ++count;
                inBurst = true;
                peak = level;
            }
            else
            {
                valley = std::min (valley, level);
            }
        }

        return count;
    }

    /** Upward zero crossings of signal in [start, end), interpolated to fractions of a sample;
        the frequency they repeat at, or 0 when there are fewer than three. */
    double crossingFrequency (const std::vector<float>& signal, int start, int end, double sampleRate)
    {
        std::vector<double> crossings;
        end = std::min (end, (int) signal.size());

        for (int i = std::max (1, start); i < end; ++i)
            if (signal[(size_t) i - 1] < 0.0f && signal[(size_t) i] >= 0.0f)
                crossings.push_back (i - 1 + signal[(size_t) i - 1] / (signal[(size_t) i - 1] - signal[(size_t) i]));

        if (crossings.size() < 3)
            return 0.0;

        return (double) (crossings.size() - 1) * sampleRate / (crossings.back() - crossings.front());
    }
}

double SoundMeasures::pitchDropSemitones() const
{
    if (startPitchHz <= 0.0 || endPitchHz <= 0.0)
        return 0.0;

    return 12.0 * std::log2 (startPitchHz / endPitchHz);
}

SoundMeasures measureSound (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    SoundMeasures m;
    const auto numSamples = audio.getNumSamples();
    float peak = 0.0f;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto sample = audio.getSample (channel, i);
            m.finite = m.finite && std::isfinite (sample);
            peak = std::max (peak, std::abs (sample));
        }

    if (! m.finite || peak <= 0.0f)
        return m;

    m.peakDb = 20.0 * std::log10 ((double) peak);

    const auto ms = [sampleRate] (double milliseconds) { return (int) (milliseconds * 0.001 * sampleRate); };

    // Loudness: the loudest 50 ms, in steps of 5 ms.
    for (int start = 0; start + ms (50) <= numSamples; start += ms (5))
        m.loudnessDb = std::max (m.loudnessDb, toDb (meanPower (audio, start, ms (50))));

    // The level in 5 ms frames gives the onset, the loudest moment and the decay.
    const auto frame = ms (5);
    std::vector<double> frameDb;

    for (int start = 0; start + frame <= numSamples; start += frame)
        frameDb.push_back (toDb (meanPower (audio, start, frame)));

    const auto loudestFrame = (int) (std::max_element (frameDb.begin(), frameDb.end()) - frameDb.begin());
    const auto loudestDb = frameDb[(size_t) loudestFrame];
    int onsetFrame = 0, lastAudibleFrame = loudestFrame;

    while (frameDb[(size_t) onsetFrame] < loudestDb - 30.0)
        ++onsetFrame;

    for (int f = loudestFrame; f < (int) frameDb.size(); ++f)
        if (frameDb[(size_t) f] >= loudestDb - 30.0)
            lastAudibleFrame = f;

    m.decayMs = (lastAudibleFrame + 1 - loudestFrame) * 5.0;

    const auto onset = onsetFrame * frame;
    const auto audibleEnd = std::min (numSamples, (lastAudibleFrame + 1) * frame);
    const auto mono = monoOf (audio);

    // The average spectrum of the audible part.
    const FftPower spectrum (2048);
    std::vector<double> power ((size_t) spectrum.getSize() / 2 + 1);
    auto start = onset;

    do
    {
        const auto framePower = spectrum.of (mono.data() + start, numSamples - start);

        for (size_t bin = 0; bin < power.size(); ++bin)
            power[bin] += framePower[bin];

        start += spectrum.getSize() / 2;
    }
    while (start + spectrum.getSize() / 2 < audibleEnd);

    const auto frequency = [&] (size_t bin) { return spectrum.binFrequency ((int) bin, sampleRate); };
    double total = 0.0, low = 0.0, weighted = 0.0;

    for (size_t bin = 1; bin < power.size(); ++bin)
    {
        total += power[bin];
        weighted += power[bin] * frequency (bin);

        if (frequency (bin) < 150.0)
            low += power[bin];
    }

    m.lowShare = low / total;
    m.centroidHz = weighted / total;

    // The noise floor: at each bin the median of its neighbourhood (a sixth of an octave either
    // side, at least five bins), so that harmonics and resonances stand out above it.
    double floorPower = 0.0;

    for (size_t bin = 1; bin < power.size(); ++bin)
    {
        const auto halfWidth = std::max<size_t> (5, (size_t) ((double) bin * 0.12));
        const auto first = bin > halfWidth ? bin - halfWidth : 1;
        const auto last = std::min (power.size() - 1, bin + halfWidth);
        std::vector<double> neighbourhood (power.begin() + (long) first, power.begin() + (long) last + 1);
        std::nth_element (neighbourhood.begin(), neighbourhood.begin() + (long) neighbourhood.size() / 2, neighbourhood.end());
        floorPower += std::min (power[bin], 2.0 * neighbourhood[neighbourhood.size() / 2]);
    }

    m.noiseShare = floorPower / total;

    // The peak: the strongest bin between 60 Hz and 1 kHz, against the median of that range.
    std::vector<double> peakRange;
    size_t peakBin = 0;

    for (size_t bin = 1; bin < power.size(); ++bin)
    {
        if (frequency (bin) < 60.0 || frequency (bin) > 1000.0)
            continue;

        peakRange.push_back (power[bin]);

        if (peakBin == 0 || power[bin] > power[peakBin])
            peakBin = bin;
    }

    std::nth_element (peakRange.begin(), peakRange.begin() + (long) peakRange.size() / 2, peakRange.end());
    m.peakHz = frequency (peakBin);
    m.peakProminenceDb = toDb (power[peakBin]) - toDb (peakRange[peakRange.size() / 2]);

    // The body: the third-octave band with the most power per hertz. Bands, not bins, so that a
    // noise's random ripple does not move it.
    double densest = 0.0;

    for (int band = 0; band <= 12; ++band)
    {
        const auto centre = 63.0 * std::pow (2.0, band / 3.0);
        double bandPower = 0.0;
        int bins = 0;

        for (size_t bin = 1; bin < power.size(); ++bin)
            if (frequency (bin) >= centre * std::pow (2.0, -1.0 / 6.0) && frequency (bin) < centre * std::pow (2.0, 1.0 / 6.0))
            {
                bandPower += power[bin];
                ++bins;
            }

        if (bins > 0 && bandPower / bins > densest)
        {
            densest = bandPower / bins;
            m.bodyHz = centre;
        }
    }

    // The fundamental from the zero crossings of the signal below 400 Hz.
    const auto lowPassed = filteredTwice (mono, juce::IIRCoefficients::makeLowPass (sampleRate, 400.0));

    m.startPitchHz = crossingFrequency (lowPassed, onset + ms (10), std::min (audibleEnd, onset + ms (40)), sampleRate);
    m.endPitchHz = crossingFrequency (lowPassed, onset + ms (60), std::min (audibleEnd, onset + ms (250)), sampleRate);

    // How far the brightness travels: the centroids of 20 ms frames within 30 dB of the loudest.
    const FftPower shortSpectrum (1024);
    std::vector<std::pair<double, double>> centroids; // (level dB, centroid Hz)

    for (int frameStart = onset; frameStart + ms (20) <= audibleEnd; frameStart += ms (10))
    {
        const auto framePower = shortSpectrum.of (mono.data() + frameStart, ms (20));
        double sum = 0.0, moment = 0.0;

        for (size_t bin = 1; bin < framePower.size(); ++bin)
        {
            sum += framePower[bin];
            moment += framePower[bin] * shortSpectrum.binFrequency ((int) bin, sampleRate);
        }

        if (sum > 0.0)
            centroids.emplace_back (toDb (sum), moment / sum);
    }

    if (! centroids.empty())
    {
        const auto loudest = std::max_element (centroids.begin(), centroids.end())->first;
        double lowest = 1.0e9, highest = 0.0;

        for (const auto& [levelDb, centroid] : centroids)
            if (levelDb >= loudest - 30.0)
            {
                lowest = std::min (lowest, centroid);
                highest = std::max (highest, centroid);
            }

        m.centroidMovement = std::log2 (highest / lowest);
    }

    // Crack: the share of the power above 2 kHz, where a snare's wires and a clap's slap live.
    double high = 0.0;

    for (size_t bin = 1; bin < power.size(); ++bin)
        if (frequency (bin) >= 2000.0)
            high += power[bin];

    m.crackDb = toDb (high / total);

    // Bands for the comparison of tone colours.
    for (int band = 0; band < 30; ++band)
    {
        const auto centre = 31.5 * std::pow (2.0, band / 3.0);
        double bandPower = 0.0;

        for (size_t bin = 1; bin < power.size(); ++bin)
            if (frequency (bin) >= centre * std::pow (2.0, -1.0 / 6.0) && frequency (bin) < centre * std::pow (2.0, 1.0 / 6.0))
                bandPower += power[bin];

        m.bandDb.push_back (toDb (bandPower / total));
    }

    for (auto f = (size_t) onsetFrame; f < frameDb.size(); ++f)
        m.envelopeDb.push_back (std::max (-200.0, frameDb[f] - loudestDb));

    // The sample where the note starts: the first within 40 dB of the peak.
    int firstSample = 0;

    while (firstSample + 1 < numSamples && std::abs (mono[(size_t) firstSample]) < peak * 0.01f)
        ++firstSample;

    // Above 1 kHz lie a beater's or a stick's click and a clap's slap.
    const auto highPassed = filteredTwice (mono, juce::IIRCoefficients::makeHighPass (sampleRate, 1000.0));

    // Transient: the click in the first 5 ms, against the hit's body as the ear takes it in, its
    // first 100 ms.
    m.transientDb = toDb (energyOf (highPassed, firstSample, firstSample + ms (5))
                          / energyOf (mono, firstSample, firstSample + ms (100)));
    m.burstCount = countBursts (highPassed, firstSample, sampleRate);

    return m;
}

double spectrumDistanceDb (const SoundMeasures& a, const SoundMeasures& b)
{
    if (a.bandDb.empty() || b.bandDb.empty())
        return 0.0;

    const auto loudestA = *std::max_element (a.bandDb.begin(), a.bandDb.end());
    const auto loudestB = *std::max_element (b.bandDb.begin(), b.bandDb.end());
    double sum = 0.0;
    int bands = 0;

    for (size_t band = 0; band < std::min (a.bandDb.size(), b.bandDb.size()); ++band)
    {
        if (a.bandDb[band] < loudestA - 40.0 && b.bandDb[band] < loudestB - 40.0)
            continue;

        const auto difference = std::max (a.bandDb[band], loudestA - 40.0) - std::max (b.bandDb[band], loudestB - 40.0);
        sum += difference * difference;
        ++bands;
    }

    return bands > 0 ? std::sqrt (sum / bands) : 0.0;
}

double envelopeDistanceDb (const SoundMeasures& a, const SoundMeasures& b)
{
    double sum = 0.0;
    int frames = 0;

    for (size_t f = 0; f < std::min (a.envelopeDb.size(), b.envelopeDb.size()); ++f)
    {
        if (a.envelopeDb[f] < -40.0 && b.envelopeDb[f] < -40.0)
            continue;

        sum += std::abs (std::max (a.envelopeDb[f], -40.0) - std::max (b.envelopeDb[f], -40.0));
        ++frames;
    }

    return frames > 0 ? sum / frames : 0.0;
}
