#pragma once

#include "engine/BiquadFilter.h"

#include <cmath>

/** A voice's mono effects chain, in this fixed order: a 2nd-order hi-pass, a sine wave folder,
    a tanh distortion, a sample-rate reduction (sample and hold), a low shelf and a high shelf.

    The owner writes the amounts (`fold`, `distort`, `reduxRatio`) and the filter settings
    directly, calling the filters' updateCoefficients() after a change. A stage whose amount is
    off costs nothing per sample. Processing allocates nothing. The voice's passes run four
    voices' chains side by side as one Group of four lanes.
*/
class FxChain
{
public:
    /** Sets the defaults (10 Hz hi-pass, flat shelves at 90 Hz and 4 kHz, every amount off) and
        prepares for 48000 Hz.
    */
    FxChain() noexcept;

    /** Sets the sample rate in Hz: the filters are redesigned for it and cleared, and the rate
        reduction restarts its phase. The amounts, `reduxRatio` included, are left to the owner
        to re-apply for the new rate.
    */
    void prepare (int newSampleRate) noexcept;

    /** Clears the three filters' memories and restarts the rate reduction's phase; the held
        sample, the settings and the amounts are kept.
    */
    void reset() noexcept;

    /** Runs the chain over n samples from in to out; in and out may be the same array. */
    void process (const float* in, float* out, int n) noexcept;

    /** Whether the folder, the distortion and the rate reduction are switched on. */
    bool folds() const noexcept { return fold > 0.0f; }
    bool distorts() const noexcept { return distort > 0.0f; }
    bool reduces() const noexcept { return reduxRatio < 1.0f; }

    /** The gain in front of the folder's sine for a fold amount. */
    static float foldDrive (float amount) noexcept { return 15.0f * (amount * amount) + 0.5f; }

    /** The gain in front of the distortion's tanh for a distort amount. */
    static float distortDrive (float amount) noexcept { return 15.0f * (amount * amount) + 1.0f; }

    /** n chains side by side, each lane one chain, taken over for a run of samples: each stage's
        amount is read once, when the group is gathered. The chains must have the same stages
        switched on. */
    template <int n>
    struct Group
    {
        using Float = typename Lanes<n>::Float;

        BiquadSection<Float> hiPass, lowShelf, highShelf;
        bool folding, distorting, reducing;
        Float folderDrive, distortionDrive, ratio, phase, held;

        explicit Group (const PerLane<FxChain*, n>& chains) noexcept;

        /** Runs the chains over count samples in place, one vector of lanes per sample. */
        void process (Float* samples, int count) noexcept;

        /** Stores each lane's running state back to its chain. */
        void storeTo (const PerLane<FxChain*, n>& chains) const noexcept;
    };

    int sampleRate = 48000;
    BiquadFilter hiPass;
    BiquadFilter lowShelf;
    BiquadFilter highShelf;
    float reduxPhase = 0.0f; // 0 to below 1 between samples
    float reduxHeld = 0.0f;  // the sample the rate reduction holds
    float fold = 0.0f;       // 0..1, 0 = off
    float distort = 0.0f;    // 0..1, 0 = off
    float reduxRatio = 1.0f; // target rate / sampleRate, 1 or more = off

private:
    /** One step of the rate reduction of one chain or of several side by side: holds x whenever
        the phase passes 1. */
    template <typename Sample>
    static Sample reduce (Sample x, const Sample& ratio, Sample& phase, Sample& held) noexcept
    {
        phase = phase + ratio;
        const auto wraps = phase >= Sample (1.0f);
        held = select (wraps, x, held);
        phase = select (wraps, phase - Sample (1.0f), phase);
        return held;
    }
};

template <int n>
FxChain::Group<n>::Group (const PerLane<FxChain*, n>& chains) noexcept
{
    const auto lanes = [&] (auto&& get) { return Lanes<n>::template gather<float> (get); };

    hiPass = BiquadSection<Float>::template gather<n> (chains, &FxChain::hiPass);
    lowShelf = BiquadSection<Float>::template gather<n> (chains, &FxChain::lowShelf);
    highShelf = BiquadSection<Float>::template gather<n> (chains, &FxChain::highShelf);
    folding = chains[0]->folds();
    distorting = chains[0]->distorts();
    reducing = chains[0]->reduces();
    folderDrive = lanes ([&] (int v) { return foldDrive (chains[v]->fold); });
    distortionDrive = lanes ([&] (int v) { return distortDrive (chains[v]->distort); });
    ratio = lanes ([&] (int v) { return chains[v]->reduxRatio; });
    phase = lanes ([&] (int v) { return chains[v]->reduxPhase; });
    held = lanes ([&] (int v) { return chains[v]->reduxHeld; });
}

template <int n>
void FxChain::Group<n>::process (Float* samples, int count) noexcept
{
    // Working copies, so that the filters' memories stay in registers across the loops.
    auto first = hiPass, second = lowShelf, third = highShelf;
    Float reductionPhase = phase, heldSample = held;

    // Without the folder and the distortion every stage is cheap, and running all of them in one
    // loop lets the three filters' recursions overlap instead of waiting for each other; the
    // folder's and the distortion's library calls would stall that loop, so then the stages
    // run one after another.
    if (! folding && ! distorting)
    {
        for (int i = 0; i < count; ++i)
        {
            Float x = first.processSample (samples[i]);

            if (reducing)
                x = reduce (x, ratio, reductionPhase, heldSample);

            samples[i] = third.processSample (second.processSample (x));
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
            samples[i] = first.processSample (samples[i]);

        if (folding)
            for (int i = 0; i < count; ++i)
                samples[i] = eachLane (samples[i] * folderDrive, [] (float x) { return std::sin (x); });

        if (distorting)
            for (int i = 0; i < count; ++i)
                samples[i] = eachLane (distortionDrive * samples[i], [] (float x) { return std::tanh (x); });

        if (reducing)
            for (int i = 0; i < count; ++i)
                samples[i] = reduce (samples[i], ratio, reductionPhase, heldSample);

        for (int i = 0; i < count; ++i)
            samples[i] = third.processSample (second.processSample (samples[i]));
    }

    hiPass = first;
    lowShelf = second;
    highShelf = third;
    phase = reductionPhase;
    held = heldSample;
}

template <int n>
void FxChain::Group<n>::storeTo (const PerLane<FxChain*, n>& chains) const noexcept
{
    hiPass.template storeMemoryTo<n> (chains, &FxChain::hiPass);
    lowShelf.template storeMemoryTo<n> (chains, &FxChain::lowShelf);
    highShelf.template storeMemoryTo<n> (chains, &FxChain::highShelf);
    Lanes<n>::template scatter<float> (phase, [&] (int v, float x) { chains[v]->reduxPhase = x; });
    Lanes<n>::template scatter<float> (held, [&] (int v, float x) { chains[v]->reduxHeld = x; });
}
