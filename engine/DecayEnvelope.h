#pragma once

/** An exponential decay from 1 towards 0, with its length given as the time to fall by 60 dB,
    and an optional soft attack that glides the output up to the decaying level.

    A plain record owned by value by the voice and stepped once per sample.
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
    float step() noexcept;

    float value = 0.0f;          // the decaying level, 1 after trigger()
    float out = 0.0f;            // the output, following value (softly when soft)
    float timeMs = 500.0f;       // time to fall by 60 dB
    float coeff = 0.9f;          // per-sample decay factor
    float sampleRate = 48000.0f; // Hz
    bool soft = true;            // soft attack

private:
    void updateCoefficient() noexcept;
};

inline float DecayEnvelope::step() noexcept
{
    if (value > out && soft)
        out = (float) ((double) out * 1.002 + 0.002);
    else
        out = value;

    if (out > value)
        out = value;

    value *= coeff;
    return out;
}
