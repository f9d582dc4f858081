#pragma once

#include "engine/BiquadFilter.h"
#include "engine/DecayEnvelope.h"
#include "engine/FxChain.h"
#include "engine/LcgNoise.h"
#include "engine/Oscillator.h"
#include "engine/ParameterModel.h"
#include "engine/ResonanceGuard.h"
#include "engine/StereoDelay.h"

#include <atomic>
#include <cstdint>

/**
    One synthesis voice: six modes (A to F) of additive triangle oscillators or filtered noise,
    with pitch sweep, LFO, sample and hold, noise and click layers, swept tone filters, an effects
    chain, an output gain and a stereo delay.

    A voice has no idea of "sounding": every rendered voice is computed in full for every sample,
    and a note-on merely restarts its envelopes.

    Threads: setParameter, moveParameter, noteOn, resetState and render run on the audio thread
    only (the owner hands changes from other threads over to it), so the plain fields need no
    synchronisation.
    activityLevel and lfoDisplayValue are the only values read from another thread (the editor's
    lamps) and are atomics written with relaxed stores.
*/
class DrumVoice
{
public:
    /** The largest number of samples one render call accepts. */
    static constexpr int maxRenderSamples = 1024;

    /** Builds the voice for 48000 Hz. voiceNumber seeds the sample-and-hold generator, so voices
        built with different numbers draw different sample-and-hold sequences.
        Allocates the delay lines. */
    explicit DrumVoice (int voiceNumber);

    /** Frees the delay lines (through the delay's own destructor). */
    ~DrumVoice() = default;

    DrumVoice (const DrumVoice&) = delete;
    DrumVoice& operator= (const DrumVoice&) = delete;

    /** Sets every part up for the given rate in Hz, re-applies all stored parameter values and
        resets the running state. Allocates new delay lines: never call it on the audio thread. */
    void prepare (int newSampleRate);

    /** Applies the normalised value (0 to 1) of parameter index (0 to 50) at once, ending any
        glide of it (see moveParameter). Any other index is ignored. Allocation-free and
        lock-free. */
    void setParameter (int index, double value);

    /** Applies a value as a moving control should: a setting that can throw a filter holding
        signal far down (the effects' hi-pass, and the pitch terms that the tone filter's cutoff
        follows) glides to it over the next renders, crossing the whole range in no less than
        glideSeconds, instead of jumping; such a jump would turn that filter's memory into a
        thump. Any other parameter, and a setting whose filter holds no signal yet, takes the
        value at once, as setParameter does. */
    void moveParameter (int index, double value);

    /** The shortest time in which a glide crosses a parameter's whole range. */
    static constexpr double glideSeconds = 0.04;

    /** Clears the running signal state: oscillator and LFO phases, envelope values, the tone,
        output and effects filters' memories and the rate reduction's phase. Echoes in the delay
        lines, envelope outputs and parameter values are kept; a glide towards a setting of a
        filter cleared here ends at its value. */
    void resetState();

    /** Starts a note: draws a new sample-and-hold value, sets the amplitude time and restarts the
        envelopes (and the LFO when it is retriggered). note is a MIDI note number (60 is the
        tuning's reference), velocity 0 to 1. Nothing else is reset, so a note on a sounding
        voice continues from its current signal. */
    void noteOn (int note, float velocity);

    /** Renders count samples (0 to maxRenderSamples) into left and right, overwriting them. A
        count above maxRenderSamples renders nothing and changes nothing. left and right must be
        two distinct arrays.

        Should a rendered sample ever be infinite or NaN, the voice clears all of its running
        state, its echoes included, and renders silence for the call instead: one bad value
        must not leave the voice poisoned for good. */
    void render (float* left, float* right, int count);

    //==============================================================================
    int sampleRate = 48000;
    Oscillator osc1, osc2;
    Oscillator lfo; // only its phase and phase increment are used
    BiquadFilter toneFilter1, toneFilter2; // run at twice the voice's rate
    ResonanceGuard toneGuard;              // keeps toneFilter1 from running away when swept fast
    DecayEnvelope sweepEnv, ampEnv, clickEnv;
    LcgNoise shNoise;
    float shValue = 0.0f;
    bool shEnabled = false;
    LcgNoise noise;
    BiquadFilter lfoSmoother;
    BiquadFilter outputFilter;
    FxChain fx;
    StereoDelay delay;

    int mode = 0;
    float noteOffset = 20.0f;
    float tune = 0.0f;
    float velocity = 0.0f;
    float noteVelocityAmount = 0.0f;
    float notePitchAmount = 0.0f;
    float outputGain = 0.0f;
    float decay = 0.0f;
    float lfoValue = 0.0f;
    float matrixLfoDecay = 0.0f;
    float matrixLfoFilter = 0.0f;
    float lfoMultiplier = 1.0f;
    float lfoSpeedHz = 0.0f;
    float noiseGain = 0.0f;
    float pitchBend = 0.0f; // pitch-wheel position, about -1 to 1, written by the MIDI handling
    float pitchBendRange = 0.0f;
    float freqB = 0.0f, modB = 0.0f, freqC = 0.0f, freqD = 0.0f, egD = 0.0f, freqE = 0.0f,
          modE = 0.0f, fbE = 0.0f;
    float matrixShFilter = 0.0f;
    float matrixShDecay = 0.0f;
    float matrixShPitch = 0.0f;
    float feedbackSample = 0.0f;
    float velocityAmount = 0.0f;
    float width = 0.0f;
    float sweepRange = 0.0f;
    float lfoDepth = 0.0f;
    bool sweepUp = false;
    bool lfoTriangle = false;
    bool retriggerLfo = false;
    float rawParams[numParameters] = {};

    /** 1 at each note-on, falling by 0.00004 per rendered sample; read by the editor's level lamp. */
    std::atomic<float> activityLevel { 0.0f };

    /** The LFO output smoothed by a 15 Hz low-pass, -1 to 1; read by the editor's LFO lamp. */
    std::atomic<float> lfoDisplayValue { 0.0f };

    /** Which passes render this voice: its mode, LFO shape and click switch, as indices into a
        table of passes [6][2][2]. The parameter model only yields modes 0 to 5; the limit keeps a
        stray value from indexing outside the table. */
    struct RendererChoice
    {
        int mode, triangleLfo, clickLayer;
        bool operator== (const RendererChoice& other) const noexcept
        {
            return mode == other.mode && triangleLfo == other.triangleLfo && clickLayer == other.clickLayer;
        }
    };

    RendererChoice rendererChoice() const noexcept
    {
        return { mode < 0 ? 0 : (mode > 5 ? 5 : mode), lfoTriangle ? 1 : 0, ampEnv.soft ? 0 : 1 };
    }

private:
    // The render, written once for this voice alone and for four voices side by side.
    template <int>
    friend class VoicePasses;

    /** Clears everything that carries signal from one sample to the next: resetState, and also
        the delay lines and their filters, the LFO smoother, the oscillators' slew, the held
        sample of the rate reduction and the feedback sample. */
    void clearAllSignalState();

    /** The sample-and-hold value when it is switched in, else 0. */
    float activeShValue() const noexcept { return shEnabled ? shValue : 0.0f; }

    void lowerActivityLevel (int count) noexcept;

    /** The body of setParameter, which leaves glides alone. */
    void applyParameter (int index, double value);

    /** Moves every gliding setting on by count samples' worth of its rate; the renders call it
        before their samples. */
    void advanceGlides (int count);

    /** Ends the glides whose filters hold no signal (any longer), at their values. */
    void settleGlides();

    /** True when parameter index glides, and the filter whose setting it moves holds signal
        that can be heard. */
    bool holdsSignalFor (int index) const noexcept;

    static std::uint64_t bitOf (int index) noexcept { return std::uint64_t { 1 } << index; }

    std::uint64_t gliding = 0;               // one bit per parameter on its way to glideTargets
    float glideTargets[numParameters] = {};
    double glideStepPerSample = 0.0;

    /** Should a rendered sample be infinite or NaN, clears all running state and silences the
        call's output. */
    void silenceIfNotFinite (float* left, float* right, int count);
};
