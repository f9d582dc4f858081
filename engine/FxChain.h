#pragma once

#include "BiquadFilter.h"

/** A voice's mono effects chain, in this fixed order: a 2nd-order hi-pass, a sine wave folder,
    a tanh distortion, a sample-rate reduction (sample and hold), a low shelf and a high shelf.

    The owner writes the amounts (`fold`, `distort`, `reduxRatio`) and the filter settings
    directly, calling the filters' updateCoefficients() after a change. A stage whose amount is
    off costs nothing per sample. Processing allocates nothing.
*/
class FxChain
{
public:
    /** The most samples one pass of the stages works on; longer calls run in such pieces. */
    static constexpr int maxBlockSize = 1024;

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
    void processBlock (const float* in, float* out, int n) noexcept;

    /** The chain with the folder and the distortion off, all stages in one pass. */
    template <bool reduction>
    void processFiltersAndReduction (const float* in, float* out, int n) noexcept;

    /** One step of the rate reduction: holds x whenever the phase passes 1. */
    static float reduce (float x, float ratio, float& phase, float& held) noexcept
    {
        phase += ratio;

        if (phase >= 1.0f)
        {
            held = x;
            phase -= 1.0f;
        }

        return held;
    }
};
