#include "engine/DrumVoice.h"

#include "engine/ParameterCurves.h"
#include "engine/VoiceMath.h"

#include <algorithm>
#include <cmath>

// The editor's lamps read these while the audio thread writes them; a lock would stall the audio.
static_assert (std::atomic<float>::is_always_lock_free, "the display values must be lock-free");

namespace
{
using VoiceMath::clampUnit;
using VoiceMath::noteToFrequency;

/** The amplitude envelope's time in ms for a decay amount d (0 to 1) and a scale in ms. */
inline float amplitudeTimeMs (float d, float scaleMs)
{
    return exponentialCurve (d, 10.0f, 2.0f, oneOver99) * scaleMs + 70.0f;
}
} // namespace

DrumVoice::DrumVoice (int voiceNumber)
    : shNoise (voiceNumber),
      noise (0)
{
    // Render sets the tone filters' cutoff before they first filter.
    toneFilter1.type = BiquadFilter::lowPass;
    toneFilter2.type = BiquadFilter::onePoleLowPass;
    toneFilter1.cutoffHz = 4000.0f;
    toneFilter2.cutoffHz = 4000.0f;

    lfoSmoother.cutoffHz = 15.0f;
    lfoSmoother.setQ (0.707f);
    lfoSmoother.type = BiquadFilter::lowPass;
    outputFilter.cutoffHz = 19000.0f;
    outputFilter.setQ (1.0f);
    outputFilter.type = BiquadFilter::lowPass;

    toneFilter1.setQ (1.6f);
    toneFilter2.setQ (1.6f);

    prepare (48000);
}

void DrumVoice::prepare (int newSampleRate)
{
    sampleRate = newSampleRate;
    const auto rate = (float) sampleRate;

    osc1.setSampleRate (rate);
    osc2.setSampleRate (rate);
    lfo.setSampleRate (rate);

    // The tone filters are deliberately set up for twice the voice's rate, which halves their
    // effective cutoff: the voice's brightness curves were tuned with that.
    toneFilter1.setSampleRate ((float) (2 * sampleRate));
    toneFilter2.setSampleRate ((float) (2 * sampleRate));
    toneGuard.prepare (sampleRate);

    sweepEnv.setSampleRate (rate);
    ampEnv.setSampleRate (rate);
    clickEnv.setSampleRate (rate);

    lfoSmoother.setSampleRate (rate);
    outputFilter.setSampleRate (rate);

    fx.prepare (sampleRate);
    delay.prepare (sampleRate);

    for (int index = 0; index < numParameters; ++index)
        setParameter (index, rawParams[index]);

    resetState();

    // The click is always a 10 ms hard burst; the next ClickMode change decides the softness of
    // the other two envelopes again.
    clickEnv.setTimeMs (10.0f);
    clickEnv.soft = false;
    ampEnv.soft = true;
    sweepEnv.soft = true;
}

void DrumVoice::setParameter (int index, double value)
{
    if (index < 0 || index >= numParameters)
        return;

    rawParams[index] = (float) value;

    const double x = value;
    const double c = convertParameterValue (value, index);

    switch (index)
    {
        case 0: mode = (int) c; break;
        case 1: tune = (float) c; break;

        case 2:
        {
            decay = (float) c;
            const float sh = activeShValue();
            ampEnv.setTimeMs (amplitudeTimeMs (sh * matrixShDecay + decay, 3500.0f));
            break;
        }

        case 3: width = (float) c; break;
        case 4: sweepEnv.setTimeMs (exponentialCurve ((float) c, 10.0f, 1.0f, oneOver9) * 4550.0f + 190.0f); break;
        case 5: sweepRange = (float) ((double) exponentialCurve ((float) x, 2.0f, 5.0f, oneOver31) * 44.5); break;
        case 6: sweepUp = x < 0.5; break;

        case 7:
            lfoSpeedHz = (float) c;
            lfo.setFrequency ((float) (c * lfoMultiplier));
            break;

        case 8: lfoDepth = exponentialCurve ((float) x, 2.0f, 4.0f, oneOver15); break;
        case 9: lfoTriangle = x >= 0.5; break;
        case 10: shEnabled = x >= 0.5; break;
        case 11: outputGain = std::pow (10.0f, (float) c * 0.05f); break;
        case 12: velocityAmount = (float) x; break;
        case 13: noteVelocityAmount = (float) x; break;
        case 14: notePitchAmount = (float) x; break;

        // Mode amounts in semitones: half the base at 0, the base at 0.5, twice it at 1.
        case 15: freqB = (float) (amountFactor (x) * 19.8); break;
        case 16: modB = (float) (amountFactor (x) * 37.92); break;
        case 17: freqC = (float) (amountFactor (x) * 19.8); break;
        case 18: freqD = (float) (amountFactor (x) * 6.528); break;
        case 19: egD = (float) (amountFactor (x) * 21.6); break;
        case 20: freqE = (float) (amountFactor (x) * 18.88); break;
        case 21: modE = amountFactor (x) * 27.0f; break;
        case 22: fbE = (float) (amountFactor (x) * 33.55); break;

        case 23: matrixShFilter = (float) c; break;
        case 24: matrixShDecay = (float) c; break;
        case 25: matrixShPitch = (float) c; break;
        case 26: matrixLfoFilter = (float) c; break;
        case 27: matrixLfoDecay = (float) c; break;

        case 28:
            lfoMultiplier = x > 0.5 ? 10.0f : 1.0f;
            lfo.setFrequency (lfoMultiplier * lfoSpeedHz);
            break;

        case 29: noiseGain = std::pow (10.0f, (float) c * 0.05f); break;
        case 30: pitchBendRange = (float) c; break;

        // 31 to 35 belong to the arpeggiator; the voice only keeps the value.

        case 36: fx.fold = (float) x; break;
        case 37: fx.distort = (float) x; break;
        case 38: fx.reduxRatio = (float) (c / sampleRate); break;

        case 39:
            fx.hiPass.cutoffHz = (float) c;
            fx.hiPass.updateCoefficients();
            break;

        case 40:
            fx.lowShelf.setGainDb ((float) c);
            fx.lowShelf.updateCoefficients();
            break;

        case 41:
            fx.highShelf.setGainDb ((float) c);
            fx.highShelf.updateCoefficients();
            break;

        // A time of 0 leaves that side of the delay as it was.
        case 42: delay.setTimes ((float) c, 0.0f); break;
        case 43: delay.setTimes (0.0f, (float) c); break;
        case 44: delay.setFeedbackDb ((float) c); break;

        case 45:
            delay.lowPassL.cutoffHz = (float) c;
            delay.lowPassR.cutoffHz = (float) c;
            delay.lowPassL.updateCoefficients();
            delay.lowPassR.updateCoefficients();
            break;

        case 46: delay.mix = (float) x; break;

        case 47:
            delay.sync = x >= 0.5;
            delay.setTimes (delay.timeL, delay.timeR);
            break;

        // 48 (PolyMode) belongs to the note scheduler.

        case 49: retriggerLfo = x != 0.0; break;

        case 50:
            ampEnv.soft = x < 0.5;
            sweepEnv.soft = x < 0.5;
            break;

        default: break;
    }
}

void DrumVoice::resetState()
{
    osc1.phase = 0.0;
    osc2.phase = 0.0;
    lfo.phase = 0.0;

    toneFilter1.reset();
    toneFilter2.reset();
    toneGuard.reset();

    sweepEnv.reset();
    ampEnv.reset();
    clickEnv.reset();

    fx.reset();

    outputFilter.reset();
}

void DrumVoice::noteOn (int note, float newVelocity)
{
    // Drawn at every note, switched in or not, so the sequence does not depend on the switch.
    shValue = shNoise.next();
    const float sh = activeShValue();

    const float d = clampUnit (sh * matrixShDecay + decay + matrixLfoDecay * lfoValue);

    clickEnv.trigger();
    ampEnv.setTimeMs (amplitudeTimeMs (d, mode == 5 ? 4500.0f : 8000.0f));
    ampEnv.trigger();
    sweepEnv.trigger();

    if (retriggerLfo)
        lfo.phase = 0.0;

    velocity = newVelocity;
    noteOffset = (float) note - 60.0f;
    activityLevel.store (1.0f, std::memory_order_relaxed);
}

void DrumVoice::render (float* left, float* right, int count)
{
    if (count > maxRenderSamples)
        return;

    // Every sample up to count is written before it is read, so the buffer needs no clearing.
    float buffer[maxRenderSamples];

    lowerActivityLevel (count);
    (this->*chooseSampleRenderer()) (buffer, count);
    finishRender (buffer, left, right, count);
}

void DrumVoice::lowerActivityLevel (int count) noexcept
{
    auto level = (float) ((double) activityLevel.load (std::memory_order_relaxed) - count * 0.00004);
    activityLevel.store (level < 0.0f ? 0.0f : level, std::memory_order_relaxed);
}

void DrumVoice::finishRender (float* buffer, float* left, float* right, int count)
{
    fx.process (buffer, buffer, count);

    const float gain = outputGain;
    for (int i = 0; i < count; ++i)
        buffer[i] *= gain;

    delay.process (buffer, left, right, count);
    silenceIfNotFinite (left, right, count);
}

void DrumVoice::silenceIfNotFinite (float* left, float* right, int count)
{
    if (! VoiceMath::allFinite (left, count) || ! VoiceMath::allFinite (right, count))
    {
        clearAllSignalState();
        std::fill (left, left + count, 0.0f);
        std::fill (right, right + count, 0.0f);
    }
}

void DrumVoice::clearAllSignalState()
{
    resetState();

    delay.clear();
    lfoSmoother.reset();
    osc1.lastOutput = 0.0f;
    osc2.lastOutput = 0.0f;
    fx.reduxHeld = 0.0f;
    feedbackSample = 0.0f;
    lfoValue = 0.0f;
    lfoDisplayValue.store (0.0f, std::memory_order_relaxed);
}

DrumVoice::SampleRenderer DrumVoice::chooseSampleRenderer() const
{
    // One loop per mode, LFO shape and click switch, so the per-sample loop carries no branch
    // on settings that cannot change while it runs.
    static constexpr SampleRenderer renderers[6][2][2] = {
        { { &DrumVoice::renderSamples<0, false, false>, &DrumVoice::renderSamples<0, false, true> },
          { &DrumVoice::renderSamples<0, true, false>, &DrumVoice::renderSamples<0, true, true> } },
        { { &DrumVoice::renderSamples<1, false, false>, &DrumVoice::renderSamples<1, false, true> },
          { &DrumVoice::renderSamples<1, true, false>, &DrumVoice::renderSamples<1, true, true> } },
        { { &DrumVoice::renderSamples<2, false, false>, &DrumVoice::renderSamples<2, false, true> },
          { &DrumVoice::renderSamples<2, true, false>, &DrumVoice::renderSamples<2, true, true> } },
        { { &DrumVoice::renderSamples<3, false, false>, &DrumVoice::renderSamples<3, false, true> },
          { &DrumVoice::renderSamples<3, true, false>, &DrumVoice::renderSamples<3, true, true> } },
        { { &DrumVoice::renderSamples<4, false, false>, &DrumVoice::renderSamples<4, false, true> },
          { &DrumVoice::renderSamples<4, true, false>, &DrumVoice::renderSamples<4, true, true> } },
        { { &DrumVoice::renderSamples<5, false, false>, &DrumVoice::renderSamples<5, false, true> },
          { &DrumVoice::renderSamples<5, true, false>, &DrumVoice::renderSamples<5, true, true> } },
    };

    const auto choice = rendererChoice();
    return renderers[choice.mode][choice.triangleLfo][choice.clickLayer];
}

DrumVoice::CallSettings DrumVoice::callSettings() const noexcept
{
    // Fixed for the whole call: only the audio thread writes these fields.
    CallSettings settings;
    const float sh = activeShValue();
    settings.sweepSign = sweepUp ? 1.0f : -1.0f; // 1 - s rising, s - 1 falling
    settings.range = sweepRange;
    settings.depth = (double) lfoDepth;
    settings.pitchBase = ((double) tune * 0.8 + 0.2) * 123.0
                         + (double) (notePitchAmount * noteOffset)
                         + (double) (pitchBendRange * pitchBend);
    settings.shPitch = (double) (sh * 24.0f * matrixShPitch);
    settings.levelScale = exponentialCurve (velocity, 10.0f, 2.0f, oneOver99) * noteVelocityAmount
                          + (1.0f - noteVelocityAmount) * velocityAmount;
    settings.intensityBase = sh * matrixShFilter + width;
    settings.lfoToFilter = matrixLfoFilter;
    return settings;
}

DrumVoice::ControlState DrumVoice::startControl() const noexcept
{
    // Working copies: the compiler may keep them in registers across the calls below, which it
    // could not do for members reachable through this.
    ControlState state;
    state.sweep = sweepEnv;
    state.amplitude = ampEnv;
    state.clicker = clickEnv;
    state.noiseSource = noise;
    state.smoother = lfoSmoother;
    state.lfoPhase = lfo.phase;
    state.lfoIncrement = (double) lfo.phaseIncrement;
    state.lfoOut = lfoValue;
    return state;
}

void DrumVoice::finishControl (const ControlState& state, int count) noexcept
{
    sweepEnv = state.sweep;
    ampEnv = state.amplitude;
    clickEnv = state.clicker;
    noise = state.noiseSource;
    lfoSmoother = state.smoother;
    lfo.phase = state.lfoPhase;

    if (count > 0)
    {
        lfoValue = state.lfoOut;
        lfoDisplayValue.store (state.lfoSmoothed, std::memory_order_relaxed);
    }
}

template <bool triangleLfo>
void DrumVoice::controlPass (const CallSettings& settings, ControlState& state, VoicePiece& piece, int length) noexcept
{
    auto& sweep = state.sweep;
    auto& amplitude = state.amplitude;
    auto& clicker = state.clicker;
    auto& noiseSource = state.noiseSource;
    auto& smoother = state.smoother;
    double lfoPhase = state.lfoPhase;
    float lfoOut = state.lfoOut, lfoSmoothed = state.lfoSmoothed;
    float cachedPitch = state.cachedPitch, f0 = state.f0;
    float cachedIntensity = state.cachedIntensity, brightness = state.brightness;

    for (int i = 0; i < length; ++i)
    {
        const float sweepTerm = settings.sweepSign * (1.0f - sweep.step());

        const double lfoPosition = lfoPhase;
        float lfoTriangleValue = 0.0f;
        if constexpr (triangleLfo)
            lfoTriangleValue = (float) (lfoPosition < 0.5 ? lfoPosition * 2.0 : (lfoPosition - 1.0) * -2.0);

        lfoPhase += state.lfoIncrement;
        if (lfoPhase >= 1.0)
            lfoPhase -= 1.0;

        if constexpr (triangleLfo)
            lfoOut = 2.0f * lfoTriangleValue - 1.0f;
        else
            lfoOut = lfoPosition < 0.5 ? -1.0f : 1.0f;

        lfoSmoothed = smoother.processSample (lfoOut);

        auto pitch = (float) (settings.pitchBase + (double) (sweepTerm * settings.range)
                              + (double) lfoOut * 20.5 * settings.depth + settings.shPitch);
        pitch = pitch < 0.0f ? 0.0f : (pitch > 127.0f ? 127.0f : pitch);

        const float amp = amplitude.step();
        piece.clicks[i] = clicker.step();
        piece.levels[i] = amp * settings.levelScale;
        piece.noises[i] = noiseSource.next();

        if (pitch != cachedPitch)
        {
            cachedPitch = pitch;
            f0 = noteToFrequency (pitch);
        }

        const float intensity = clampUnit (settings.intensityBase + lfoOut * settings.lfoToFilter);
        if (intensity != cachedIntensity)
        {
            cachedIntensity = intensity;
            brightness = exponentialCurve (intensity, 10.0f, 3.0f, oneOver999);
        }

        piece.pitches[i] = pitch;
        piece.fundamentals[i] = f0;
        piece.brightnesses[i] = brightness;
    }

    state.lfoPhase = lfoPhase;
    state.lfoOut = lfoOut;
    state.lfoSmoothed = lfoSmoothed;
    state.cachedPitch = cachedPitch;
    state.f0 = f0;
    state.cachedIntensity = cachedIntensity;
    state.brightness = brightness;
}

template <int modeNumber>
void DrumVoice::sourcePass (SourceState& state, VoicePiece& piece, int length) noexcept
{
    float* const sources = piece.sources;
    const float* const pitches = piece.pitches;
    float frequencies[VoicePiece::size] {}, firstOsc[VoicePiece::size];

    if constexpr (modeNumber == 0)
    {
        osc1.process (piece.fundamentals, sources, length);
    }
    else if constexpr (modeNumber == 1)
    {
        osc1.process (piece.fundamentals, firstOsc, length);

        for (int i = 0; i < length; ++i)
            frequencies[i] = noteToFrequency (firstOsc[i] * modB + (pitches[i] + freqB));

        osc2.process (frequencies, sources, length);
    }
    else if constexpr (modeNumber == 2)
    {
        osc1.process (piece.fundamentals, firstOsc, length);

        // The second pitch stands still whenever the first does.
        for (int i = 0; i < length; ++i)
        {
            if (pitches[i] != state.cachedPitchC)
            {
                state.cachedPitchC = pitches[i];
                state.frequencyC = noteToFrequency (state.cachedPitchC + freqC);
            }

            frequencies[i] = state.frequencyC;
        }

        osc2.process (frequencies, sources, length);

        for (int i = 0; i < length; ++i)
            sources[i] = firstOsc[i] * 0.5f + sources[i];
    }
    else if constexpr (modeNumber == 3)
    {
        // The level drives both pitches: an envelope-controlled pitch drop.
        for (int i = 0; i < length; ++i)
            frequencies[i] = noteToFrequency (piece.levels[i] * egD + pitches[i]);

        osc1.process (frequencies, firstOsc, length);

        for (int i = 0; i < length; ++i)
            frequencies[i] = noteToFrequency ((pitches[i] + freqD) + piece.levels[i] * egD);

        osc2.process (frequencies, sources, length);

        for (int i = 0; i < length; ++i)
            sources[i] = firstOsc[i] + sources[i];
    }
    else if constexpr (modeNumber == 4)
    {
        osc1.process (piece.fundamentals, firstOsc, length);

        // The second oscillator hears its own previous sample: one sample at a time.
        Oscillator oscB = osc2;
        float feedback = state.feedback;

        for (int i = 0; i < length; ++i)
        {
            oscB.setFrequency (noteToFrequency (firstOsc[i] * modE + (pitches[i] + freqE) + fbE * feedback));
            feedback = oscB.nextSample();
            sources[i] = feedback;
        }

        osc2 = oscB;
        state.feedback = feedback;
    }
    else
    {
        for (int i = 0; i < length; ++i)
            sources[i] = piece.noises[i];
    }
}

template <int modeNumber, bool clickLayer>
void DrumVoice::layerAndDesignPass (VoicePiece& piece, int length) const noexcept
{
    constexpr bool noiseMode = modeNumber == 5;
    constexpr float cutoffScale = noiseMode ? 2500.0f : 6000.0f;
    const float noiseLevel = noiseGain;

    // The layers and the tone filters' cutoffs: no sample here waits for another.
    for (int i = 0; i < length; ++i)
    {
        const float n = piece.noises[i];
        float source = piece.sources[i];

        if constexpr (! noiseMode)
            source = source + n * noiseLevel;

        if constexpr (clickLayer)
        {
            const float burst = n * 100.0f;
            source = source + (burst < -1.0f ? -1.0f : (burst > 1.0f ? 1.0f : burst)) * piece.clicks[i];
        }

        piece.sources[i] = source;

        const float level = piece.levels[i];
        const auto cutoff = (float) ((double) (piece.brightnesses[i] * (std::sqrt (level) * level * cutoffScale))
                                     + (double) piece.fundamentals[i] * 1.5 + 80.0);
        piece.cutoffs[i] = cutoff > 18500.0f ? 18500.0f : cutoff;
    }

    // The tone filters' designs, one per sample: the cutoff moves with the level on every
    // sample, and designing them apart from the filtering lets the designs run side by side.
    for (int i = 0; i < length; ++i)
        piece.cutoffs2[i] = (float) ((double) piece.cutoffs[i] * 1.05);

    toneFilter1.designLowPasses (piece.cutoffs, piece.tone1B0, piece.tone1A1, piece.tone1A2, length);
    toneFilter2.designOnePoleLowPasses (piece.cutoffs2, piece.tone2Poles, length);
}

void DrumVoice::filterPass (const VoicePiece& piece, float* out, int length) noexcept
{
    // Working copies, as in the control pass.
    BiquadFilter output = outputFilter;
    ResonanceGuard guard = toneGuard;

    // Each design in force for its own sample. The one-pole's zero coefficients take part as
    // they always have, so that the signs of zeros come out the same.
    float in1 = toneFilter1.x1, in2 = toneFilter1.x2, out1 = toneFilter1.y1, out2 = toneFilter1.y2;
    float poleIn1 = toneFilter2.x1, poleIn2 = toneFilter2.x2, poleOut1 = toneFilter2.y1, poleOut2 = toneFilter2.y2;
    constexpr float zero = 0.0f;

    for (int i = 0; i < length; ++i)
    {
        const float x = piece.sources[i];
        const float b0 = piece.tone1B0[i];
        float y = b0 * x + (2.0f * b0) * in1 + b0 * in2 - piece.tone1A1[i] * out1 - piece.tone1A2[i] * out2;
        in2 = in1;
        in1 = x;
        out2 = out1;
        y = guard.limit (x, y);
        out1 = y;

        const float p = piece.tone2Poles[i];
        const float toned = (1.0f - p) * y + zero * poleIn1 + zero * poleIn2 - (-p) * poleOut1 - zero * poleOut2;
        poleIn2 = poleIn1;
        poleIn1 = y;
        poleOut2 = poleOut1;
        poleOut1 = toned;

        out[i] = output.processSample (toned * piece.levels[i]);
    }

    toneFilter1.x1 = in1;
    toneFilter1.x2 = in2;
    toneFilter1.y1 = out1;
    toneFilter1.y2 = out2;
    toneFilter2.x1 = poleIn1;
    toneFilter2.x2 = poleIn2;
    toneFilter2.y1 = poleOut1;
    toneFilter2.y2 = poleOut2;
    keepLastDesigns (piece, length);

    outputFilter = output;
    toneGuard = guard;
}

void DrumVoice::keepLastDesigns (const VoicePiece& piece, int length) noexcept
{
    // The filters keep the last design, as if designed sample by sample.
    const int last = length - 1;
    toneFilter1.cutoffHz = piece.cutoffs[last];
    toneFilter2.cutoffHz = piece.cutoffs2[last];
    toneFilter1.setDesign ({ piece.tone1B0[last], 2.0f * piece.tone1B0[last], piece.tone1B0[last],
                             piece.tone1A1[last], piece.tone1A2[last] });
    toneFilter2.setDesign ({ 1.0f - piece.tone2Poles[last], 0.0f, 0.0f, -piece.tone2Poles[last], 0.0f });
}

template <int modeNumber, bool triangleLfo, bool clickLayer>
void DrumVoice::renderSamples (float* buffer, int count)
{
    // A piece at a time in passes: the control values of every sample, then the sources, then
    // the layers and the filters' designs, then the filters. Each pass keeps its own recursions
    // in order; splitting them lets the work of different samples overlap, and each pass needs
    // fewer registers.
    const auto settings = callSettings();
    auto control = startControl();
    SourceState sources { -1.0f, 0.0f, feedbackSample };
    VoicePiece piece;

    for (int start = 0; start < count; start += VoicePiece::size)
    {
        const int length = count - start < VoicePiece::size ? count - start : VoicePiece::size;

        controlPass<triangleLfo> (settings, control, piece, length);
        sourcePass<modeNumber> (sources, piece, length);
        layerAndDesignPass<modeNumber, clickLayer> (piece, length);
        filterPass (piece, buffer + start, length);
    }

    finishControl (control, count);
    feedbackSample = sources.feedback;
}

// VoiceQuad runs these passes for each of its voices.
template void DrumVoice::sourcePass<0> (SourceState&, VoicePiece&, int) noexcept;
template void DrumVoice::sourcePass<1> (SourceState&, VoicePiece&, int) noexcept;
template void DrumVoice::sourcePass<2> (SourceState&, VoicePiece&, int) noexcept;
template void DrumVoice::sourcePass<3> (SourceState&, VoicePiece&, int) noexcept;
template void DrumVoice::sourcePass<5> (SourceState&, VoicePiece&, int) noexcept;

template void DrumVoice::layerAndDesignPass<0, false> (VoicePiece&, int) const noexcept;
template void DrumVoice::layerAndDesignPass<0, true> (VoicePiece&, int) const noexcept;
template void DrumVoice::layerAndDesignPass<1, false> (VoicePiece&, int) const noexcept;
template void DrumVoice::layerAndDesignPass<1, true> (VoicePiece&, int) const noexcept;
template void DrumVoice::layerAndDesignPass<2, false> (VoicePiece&, int) const noexcept;
template void DrumVoice::layerAndDesignPass<2, true> (VoicePiece&, int) const noexcept;
template void DrumVoice::layerAndDesignPass<3, false> (VoicePiece&, int) const noexcept;
template void DrumVoice::layerAndDesignPass<3, true> (VoicePiece&, int) const noexcept;
template void DrumVoice::layerAndDesignPass<4, false> (VoicePiece&, int) const noexcept;
template void DrumVoice::layerAndDesignPass<4, true> (VoicePiece&, int) const noexcept;
template void DrumVoice::layerAndDesignPass<5, false> (VoicePiece&, int) const noexcept;
template void DrumVoice::layerAndDesignPass<5, true> (VoicePiece&, int) const noexcept;
