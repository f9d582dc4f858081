#pragma once

#include "engine/Lanes.h"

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
        return limit (x, y, inputPeak, release, holdCountdown, holdSamples);
    }

    /** The input's followed peak, and the samples until a held bound is let go (0 while none is
        held): the guard's whole running state, for inspection. */
    float getInputPeak() const noexcept { return inputPeak; }
    int getHoldCountdown() const noexcept { return holdCountdown; }

    /** n guards side by side, each lane one guard. */
    template <int n>
    struct Group
    {
        using Float = typename Lanes<n>::Float;
        using Int = typename Lanes<n>::Int;

        Float inputPeak, release;
        Int holdCountdown, holdSamples;

        /** Gathers the guards' state and settings. */
        explicit Group (const PerLane<ResonanceGuard*, n>& guards) noexcept
            : inputPeak (Lanes<n>::template gather<float> ([&] (int v) { return guards[v]->inputPeak; })),
              release (Lanes<n>::template gather<float> ([&] (int v) { return guards[v]->release; })),
              holdCountdown (Lanes<n>::template gather<std::int32_t> ([&] (int v) { return guards[v]->holdCountdown; })),
              holdSamples (Lanes<n>::template gather<std::int32_t> ([&] (int v) { return guards[v]->holdSamples; }))
        {
        }

        Float limit (Float x, Float y) noexcept
        {
            return ResonanceGuard::limit (x, y, inputPeak, release, holdCountdown, holdSamples);
        }

        /** Stores each lane's state back to its guard. */
        void storeTo (const PerLane<ResonanceGuard*, n>& guards) const noexcept
        {
            Lanes<n>::template scatter<float> (inputPeak, [&] (int v, float x) { guards[v]->inputPeak = x; });
            Lanes<n>::template scatter<std::int32_t> (holdCountdown, [&] (int v, std::int32_t x) { guards[v]->holdCountdown = x; });
        }
    };

private:
    /** The guard of one filter (Sample float, Count int) or of several side by side: every guard
        runs this body. */
    template <typename Sample, typename Count>
    static Sample limit (Sample x, Sample y, Sample& inputPeak, const Sample& release, Count& holdCountdown,
                         const Count& holdSamples) noexcept
    {
        const Sample magnitude = absolute (x);
        const Sample fallen = inputPeak * release;
        inputPeak = select (magnitude > fallen, magnitude, fallen);

        const auto holding = holdCountdown > Count (0);
        const auto within = absolute (y) <= inputPeak * select (floatMask (holding), Sample (heldGain), Sample (runawayGain));

        // Within the bound (nearly always) the output passes and a held bound counts down.
        if (allLanes (within))
        {
            holdCountdown = holdCountdown - select (holding, Count (1), Count (0));
            return y;
        }

        // Beyond it (a NaN included, which compares false) the hold starts anew and the output
        // is limited.
        holdCountdown = select (intMask (within), holdCountdown - select (holding, Count (1), Count (0)), holdSamples);
        const Sample bound = inputPeak * heldGain;
        return select (within, y, select (y < Sample (0.0f), -bound, bound));
    }

    float inputPeak = 0.0f;
    float release = 0.0f;
    int holdCountdown = 0; // samples until a held bound is let go; 0 while none is held
    int holdSamples = 0;
};
