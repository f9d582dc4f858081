#pragma once

#include "engine/Lanes.h"

/** An exponential decay from 1 towards 0, with its length given as the time to fall by 60 dB,
    and an optional soft attack that glides the output up to the decaying level.

    A plain record owned by value by the voice and stepped once per sample; the voice's passes
    step four voices' envelopes side by side as one Group of four lanes.
*/
class DecayEnvelope
{
public:
    /** Sets the time in milliseconds for the level to fall by 60 dB, and recomputes the decay. */
    void setTimeMs (float ms) noexcept;

    /** Sets the sample rate in Hz, and recomputes the decay from the kept time. */
    void setSampleRate (float newSampleRate) noexcept;

    /** Restarts the decay at 1. The output is kept, so a soft attack continues from where it was. */
    void trigger() noexcept { value = 1.0f; }

    /** Silences the decaying level; the output is kept. */
    void reset() noexcept { value = 0.0f; }

    /** Returns the output for this sample, then decays the level for the next one. */
    float step() noexcept { return step (value, out, coeff, soft); }

    /** The step of one envelope (Sample float, Switch bool) or of several side by side (lanes
        of a vector and their mask): every envelope runs this body. */
    template <typename Sample, typename Switch>
    static Sample step (Sample& value, Sample& out, const Sample& coeff, const Switch& soft) noexcept;

    /** The running values of n envelopes side by side, each lane one envelope. */
    template <int n>
    struct Group
    {
        using Float = typename Lanes<n>::Float;

        Float value, out, coeff;
        decltype (Float() > Float()) soft;

        /** Gathers the envelopes' running values and settings. */
        explicit Group (const PerLane<DecayEnvelope*, n>& envelopes) noexcept
            : value (Lanes<n>::template gather<float> ([&] (int v) { return envelopes[v]->value; })),
              out (Lanes<n>::template gather<float> ([&] (int v) { return envelopes[v]->out; })),
              coeff (Lanes<n>::template gather<float> ([&] (int v) { return envelopes[v]->coeff; })),
              soft (Lanes<n>::template gather<float> ([&] (int v) { return envelopes[v]->soft ? 1.0f : 0.0f; }) > 0.0f)
        {
        }

        Float step() noexcept { return DecayEnvelope::step (value, out, coeff, soft); }

        /** Stores each lane's running values back to its envelope. */
        void storeTo (const PerLane<DecayEnvelope*, n>& envelopes) const noexcept
        {
            Lanes<n>::template scatter<float> (value, [&] (int v, float x) { envelopes[v]->value = x; });
            Lanes<n>::template scatter<float> (out, [&] (int v, float x) { envelopes[v]->out = x; });
        }
    };

    float value = 0.0f;          // the decaying level, 1 after trigger()
    float out = 0.0f;            // the output, following value (softly when soft)
    float timeMs = 500.0f;       // time to fall by 60 dB
    float coeff = 0.9f;          // per-sample decay factor
    float sampleRate = 48000.0f; // Hz
    bool soft = true;            // soft attack

private:
    void updateCoefficient() noexcept;
};

template <typename Sample, typename Switch>
inline Sample DecayEnvelope::step (Sample& value, Sample& out, const Sample& coeff, const Switch& soft) noexcept
{
    const auto attacking = value > out && soft;

    // Mostly nothing is attacking and the output is the level: the attack's arithmetic stays off
    // the path from one sample to the next.
    if (anyLane (attacking))
    {
        out = select (attacking, narrow (widen (out) * 1.002 + 0.002), value);
        out = select (out > value, value, out);
    }
    else
    {
        out = value;
    }

    value = value * coeff;
    return out;
}
