#pragma once

#include <cmath>

/**
    Keeps a resonant filter that is redesigned on every sample from running away.

    Each design of the voice's tone filter is stable on its own, but designs that change fast
    enough (an LFO sweeping the cutoff at audio rate) can pump energy into the filter's memory
    until it overflows. A filter that keeps one design turns an input whose magnitude stays below
    P into an output of at most its impulse response's absolute sum times P (about 2.11 P for the
    tone filter's Q of 1.6); a swept one legitimately goes further: a square LFO that throws the
    cutoff from high to low makes the low design carry on the fast signal's last slope, which
    has reached 66 P in the voice's fixed test renders.

    The guard follows the input's recent peak P. An output beyond runawayGain P is taken for a
    runaway: from then on the output, and with it the filter's memory, is held within heldGain P,
    until the filter has kept within that bound by itself for five seconds (the next notes
    of a setting that runs away are held from their start). Signals that never
    reach runawayGain P pass bit for bit.
*/
class ResonanceGuard
{
public:
    /** An output beyond this multiple of the input's recent peak marks a runaway. */
    static constexpr float runawayGain = 100.0f;

    /** The bound held after a runaway: twice the worst-case gain of an unswept tone filter. */
    static constexpr float heldGain = 4.25f;

    /** Sets the time constants for sampleRate: the followed peak falls by 63 % in 50 ms, and a
        held bound is let go after five seconds without a limited sample. Forgets the past. */
    void prepare (int sampleRate) noexcept;

    /** Forgets the followed peak and any runaway. */
    void reset() noexcept
    {
        inputPeak = 0.0f;
        holdCountdown = 0;
    }

    /** y is the filter's output for input x. Returns y, or y limited to the bound in force; the
        filter goes on from the returned value. */
    float limit (float x, float y) noexcept
    {
        const float magnitude = std::abs (x);
        const float fallen = inputPeak * release;
        inputPeak = magnitude > fallen ? magnitude : fallen;

        const bool holding = holdCountdown > 0;
        const float magnitudeOut = std::abs (y);

        if (magnitudeOut <= inputPeak * (holding ? heldGain : runawayGain))
        {
            if (holding)
                --holdCountdown;

            return y;
        }

        // A NaN, which compares false above, is replaced as well.
        holdCountdown = holdSamples;
        const float bound = inputPeak * heldGain;
        return y < 0.0f ? -bound : bound;
    }

private:
    friend class VoiceQuad; // runs four guards side by side

    float inputPeak = 0.0f;
    float release = 0.0f;
    int holdCountdown = 0; // samples until a held bound is let go; 0 while none is held
    int holdSamples = 0;
};
