#pragma once

#include "engine/LibraryExp.h"
#include "engine/ParameterCurves.h"

#include <cmath>
#include <cstdint>
#include <cstring>

/** Small helpers that every way of rendering a voice shares, so that each computes exactly the
    same values. */
namespace VoiceMath
{
    // The float nearest 1/12, like the curves' reciprocals.
    constexpr float oneOver12 = 1.0f / 12.0f;

    /** Frequency in Hz of a (fractional) MIDI note number, A4 = note 69 = 440 Hz: 440 times
        powf (2, (note - 69) / 12), with the library's bits. */
    inline float noteToFrequency (float note) noexcept
    {
        return 440.0f * LibraryExp::exp2 ((note - 69.0f) * oneOver12);
    }

   #if QUORVELLE_HAS_FOUR_LANES
    /** noteToFrequency of each of four lanes. */
    inline Lanes<4>::Float noteToFrequency (const Lanes<4>::Float& note) noexcept
    {
        return Lanes<4>::Float (440.0f) * Lanes<4>::Float (LibraryExp::exp2 ((note - 69.0f) * oneOver12));
    }
   #endif

    /** frequencies[i] = noteToFrequency (notes[i]) for i from 0 to n - 1 (at most 64); the
        array may be the notes'. */
    inline void noteToFrequency (const float* notes, float* frequencies, int n) noexcept
    {
        float exponents[64];

        for (int i = 0; i < n; ++i)
            exponents[i] = (notes[i] - 69.0f) * oneOver12;

        LibraryExp::exp2 (exponents, frequencies, n);

        for (int i = 0; i < n; ++i)
            frequencies[i] = 440.0f * frequencies[i];
    }

    /** The tone filters' brightness for an intensity (0 to 1): (10^(3 x) - 1) / 999, the power
        with the library's bits, as exponentialCurve (x, 10, 3, 1/999) gives it. */
    inline float brightness (float intensity) noexcept
    {
        return (LibraryExp::pow10 (3.0f * intensity) - 1.0f) * oneOver999;
    }

   #if QUORVELLE_HAS_FOUR_LANES
    /** brightness of each of four lanes. */
    inline Lanes<4>::Float brightness (const Lanes<4>::Float& intensity) noexcept
    {
        return (Lanes<4>::Float (LibraryExp::pow10 (Lanes<4>::Float (3.0f) * intensity)) - 1.0f) * oneOver999;
    }
   #endif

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
