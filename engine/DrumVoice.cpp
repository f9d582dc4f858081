#include "engine/DrumVoice.h"

#include "engine/ParameterCurves.h"
#include "engine/VoiceMath.h"
#include "engine/VoicePasses.h"

#include <algorithm>
#include <cmath>

// The editor's lamps read these while the audio thread writes them; a lock would stall the audio.
static_assert (std::atomic<float>::is_always_lock_free, "the display values must be lock-free");
static_assert (numParameters <= 64, "one gliding bit per parameter");

namespace
{
using VoiceMath::clampUnit;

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
    glideStepPerSample = 1.0 / (glideSeconds * sampleRate);

    // The stored values re-applied below are where the glides were heading.
    for (int index = 0; index < numParameters; ++index)
        if ((gliding & bitOf (index)) != 0)
            rawParams[index] = glideTargets[index];

    gliding = 0;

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

    gliding &= ~bitOf (index);
    applyParameter (index, value);
}

void DrumVoice::moveParameter (int index, double value)
{
    if (index < 0 || index >= numParameters)
        return;

    // A value that is no number would never be reached; it is applied as it always was.
    if (! holdsSignalFor (index) || ! std::isfinite (value))
    {
        setParameter (index, value);
        return;
    }

    glideTargets[index] = (float) value;
    gliding |= bitOf (index);
}

bool DrumVoice::holdsSignalFor (int index) const noexcept
{
    switch (index)
    {
        // The pitch terms whose jumps were measured to thump (Tune, SweepRange, NotePitch,
        // PitchBend), each able to throw the tone filter's cutoff down by more than an octave.
        // The oscillators feed that filter all the time, but its memory is only heard while a
        // note gives the voice a level (which a reset takes away).
        case 1:
        case 5:
        case 14:
        case 30: return ampEnv.value != 0.0f;

        // The effects' hi-pass, whose memory a jump towards 10 Hz turns into a slow swell. The
        // shelves and the echoes' low-passes forget theirs within a few milliseconds, and a jump
        // of their settings stays as loud as the sound itself.
        case 39: return fx.hiPass.holdsSignal();
        default: return false;
    }
}

void DrumVoice::advanceGlides (int count)
{
    if (gliding == 0)
        return;

    const auto step = glideStepPerSample * count;

    for (int index = 0; index < numParameters; ++index)
    {
        if ((gliding & bitOf (index)) == 0)
            continue;

        const double from = rawParams[index], to = glideTargets[index];

        if (std::abs (to - from) <= step)
        {
            gliding &= ~bitOf (index);
            applyParameter (index, to);
        }
        else
        {
            applyParameter (index, to > from ? from + step : from - step);
        }
    }
}

void DrumVoice::settleGlides()
{
    for (int index = 0; index < numParameters; ++index)
        if ((gliding & bitOf (index)) != 0 && ! holdsSignalFor (index))
            setParameter (index, glideTargets[index]);
}

void DrumVoice::applyParameter (int index, double value)
{
    // A held runaway may end with any change of setting; the guard looks afresh.
    if (! ((float) value == rawParams[index]))
        toneGuard.endHold();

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
    settleGlides();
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

    // Another note may not run away where the last one did.
    toneGuard.endHold();
    activityLevel.store (1.0f, std::memory_order_relaxed);
}

void DrumVoice::render (float* left, float* right, int count)
{
    DrumVoice* const voice[1] = { this };
    float* const lefts[1] = { left };
    float* const rights[1] = { right };
    VoicePasses<1>::render (voice, lefts, rights, count);
}

void DrumVoice::lowerActivityLevel (int count) noexcept
{
    auto level = (float) ((double) activityLevel.load (std::memory_order_relaxed) - count * 0.00004);
    activityLevel.store (level < 0.0f ? 0.0f : level, std::memory_order_relaxed);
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
