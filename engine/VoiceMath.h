#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

/** Small helpers that every way of rendering a voice shares, so that each computes exactly the
    same values. */
namespace VoiceMath
{
    // The float nearest 1/12, like the curves' reciprocals.
    constexpr float oneOver12 = 1.0f / 12.0f;

    /** Frequency in Hz of a (fractional) MIDI note number, A4 = note 69 = 440 Hz. */
    inline float noteToFrequency (float note) noexcept
    {
        return 440.0f * std::pow (2.0f, (note - 69.0f) * oneOver12);
    }

    inline float clampUnit (float value) noexcept
    {
        return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    }

    /** True when none of the count samples is infinite or NaN. Tests the exponent bits, so the
        loop has no floating-point dependency and vectorises. */
    inline bool allFinite (const float* samples, int count) noexcept
    {
        std::uint32_t nonFinite = 0;

        for (int i = 0; i < count; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            nonFinite |= (std::uint32_t) ((bits & 0x7f800000u) == 0x7f800000u);
        }

        return nonFinite == 0;
    }
}
