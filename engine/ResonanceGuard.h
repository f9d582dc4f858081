#pragma once

#include "engine/Lanes.h"

/**
    Keeps a resonant filter that is redesigned on every sample from running away.

    Each design of the voice's tone filter is stable on its own, but designs that change fast
    enough (an LFO sweeping the cutoff at audio rate) can pump energy into the filter's memory:
    the output grows by a few times per millisecond, far beyond anything its input gives, until
    it overflows. A filter that keeps one design turns an input whose magnitude stays below P
    into an output of at most its impulse response's absolute sum times P (about 2.11 P for the
    tone filter's Q of 1.6); a swept one legitimately goes further for a moment, when a jump of
    the cutoff releases what the filter held, but at the level the voice plays it, it stays
    within about 8 P in every sound of the voice's fixed test renders.

    The guard follows the input's recent peak P, counted at no more than full scale (a hot input
    makes a runaway no less loud). A runaway is an output that, at the level the voice plays it,
    goes beyond loudGain P, or that goes beyond runawayGain P at any level (so that a filter pumped
    up in a fading note cannot overflow). From then on the output, and with it the filter's
    memory, is held within heldGain P for as long as the runaway may last: until the owner ends
    the hold, at a new note or a changed setting. A runaway that goes on is caught again within
    a few milliseconds. Signals that never run away pass bit for bit.
*/
class ResonanceGuard
{
public:
    /** An output beyond this multiple of the input's recent peak, at the level the voice plays
        it, marks a runaway at the engine's 192 kHz: just beyond what sounds that do not run away
        reach. A swept design moves further between samples at a lower rate, and what a jump of
        it releases grows with that, so the bound widens in proportion to the sample period. */
    static constexpr float loudGain = 8.5f;

    /** The bound a runaway is held at: close enough under loudGain that a caught runaway's onset
        is at most about 5 dB louder than what follows. */
    static constexpr float heldGain = 5.0f;

    /** An output beyond this multiple of the input's recent peak marks a runaway at any level. */
    static constexpr float runawayGain = 100.0f;

    /** Sets the followed peak's fall for sampleRate (63 % in 50 ms) and the loud bound for it.
        Forgets the past. */
    void prepare (int sampleRate) noexcept;

    /** Forgets the followed peak and any runaway. */
    void reset() noexcept
    {
        inputPeak = 0.0f;
        holding = 0;
    }

    /** Lets the filter play freely again: what made it run away may have ended. A runaway that
        goes on is caught again within a few milliseconds. */
    void endHold() noexcept { holding = 0; }

    /** y is the filter's output for input x, which the voice plays at level. Returns y, or y
        limited to the held bound; the filter goes on from the returned value. */
    float limit (float x, float y, float level) noexcept
    {
        return limit (x, y, level, inputPeak, release, loudBound, holding);
    }

    /** The input's followed peak, and whether a runaway is held: the guard's whole running state,
        for inspection. */
    float getInputPeak() const noexcept { return inputPeak; }
    bool isHolding() const noexcept { return holding != 0; }

    /** n guards side by side, each lane one guard. */
    template <int n>
    struct Group
    {
        using Float = typename Lanes<n>::Float;
        using Int = typename Lanes<n>::Int;

        Float inputPeak, release, loudBound;
        Int holding;

        /** Gathers the guards' state and settings. */
        explicit Group (const PerLane<ResonanceGuard*, n>& guards) noexcept
            : inputPeak (Lanes<n>::template gather<float> ([&] (int v) { return guards[v]->inputPeak; })),
              release (Lanes<n>::template gather<float> ([&] (int v) { return guards[v]->release; })),
              loudBound (Lanes<n>::template gather<float> ([&] (int v) { return guards[v]->loudBound; })),
              holding (Lanes<n>::template gather<std::int32_t> ([&] (int v) { return guards[v]->holding; }))
        {
        }

        Float limit (Float x, Float y, Float level) noexcept
        {
            return ResonanceGuard::limit (x, y, level, inputPeak, release, loudBound, holding);
        }

        /** Stores each lane's state back to its guard. */
        void storeTo (const PerLane<ResonanceGuard*, n>& guards) const noexcept
        {
            Lanes<n>::template scatter<float> (inputPeak, [&] (int v, float x) { guards[v]->inputPeak = x; });
            Lanes<n>::template scatter<std::int32_t> (holding, [&] (int v, std::int32_t x) { guards[v]->holding = x; });
        }
    };

private:
    /** The guard of one filter (Sample float, Count int) or of several side by side: every guard
        runs this body. */
    template <typename Sample, typename Count>
    static Sample limit (Sample x, Sample y, Sample level, Sample& inputPeak, const Sample& release,
                         const Sample& loudBound, Count& holding) noexcept
    {
        const Sample magnitude = absolute (x);
        const Sample fallen = inputPeak * release;
        inputPeak = select (magnitude > fallen, magnitude, fallen);

        // A hot input makes a runaway no less loud: the bounds count it at full scale.
        const Sample scale = select (inputPeak < Sample (1.0f), inputPeak, Sample (1.0f));
        const Sample size = absolute (y);
        const Sample held = scale * Sample (heldGain);

        // A NaN compares false, so it counts as a runaway and is never within the held bound.
        const auto calm = (size <= inputPeak * Sample (runawayGain)) & (size * level <= scale * loudBound);
        const auto within = size <= held;

        // Nearly always nothing runs away and nothing is held: the output passes.
        if (allLanes (calm & (within | ! floatMask (holding != Count (0)))))
            return y;

        holding = select (intMask (calm), holding, Count (1));
        const auto limited = (! within) & floatMask (holding != Count (0));
        return select (limited, select (y < Sample (0.0f), -held, held), y);
    }

    float inputPeak = 0.0f;
    float release = 0.0f;
    float loudBound = loudGain;
    int holding = 0; // 1 while a runaway is held
};
