#include "BiquadFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float sqrtTwo = 1.41421354f;
}

void BiquadFilter::init (int newType, float newSampleRate) noexcept
{
    type = newType;
    setSampleRate (newSampleRate);
    setGainDb (0.0f);
    cutoffHz = newSampleRate / 4.0f;
    q = 0.5f;
}

void BiquadFilter::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    invSampleRate = 1.0f / newSampleRate;
    reset();
    updateCoefficients();
}

void BiquadFilter::setGainDb (float db) noexcept
{
    gainDb = std::min (std::max (db, -60.0f), 60.0f);
    linearGain = std::pow (10.0f, gainDb / 20.0f);
}

void BiquadFilter::setLinearGain (float gain) noexcept
{
    linearGain = std::min (std::max (gain, 0.001f), 1000.0f);
    gainDb = 20.0f * std::log10 (linearGain);
}

void BiquadFilter::setQ (float value) noexcept
{
    q = std::max (0.001f, value);
}

void BiquadFilter::reset() noexcept
{
    x1 = x2 = y1 = y2 = 0.0f;
}

void BiquadFilter::updatePeakOrShelfCoefficients (float k, float kk, float kOverQ) noexcept
{
    // Peak and shelves: a boost form, and for a cut its exact inverse with the same |gain|: the
    // cut swaps the boost's numerator and denominator. Each polynomial is multiplied by the
    // reciprocal of the leading denominator term, in single precision, as every stored preset
    // has always been heard.
    const float a = std::pow (10.0f, std::abs (gainDb) / 20.0f);
    const bool boost = gainDb >= 0.0f;

    // Numerator and denominator polynomials of the boost form.
    float num0, num1, num2, den0, den1, den2;

    if (type == peak)
    {
        const float aOverQTimesK = (a / q) * k;
        num0 = 1.0f + aOverQTimesK + kk;
        num1 = 2.0f * (kk - 1.0f);
        num2 = 1.0f - aOverQTimesK + kk;
        den0 = 1.0f + kOverQ + kk;
        den1 = 2.0f * (kk - 1.0f);
        den2 = 1.0f - kOverQ + kk;
    }
    else
    {
        const float sqrtTwoA = std::sqrt (2.0f * a);

        if (type == lowShelf)
        {
            num0 = 1.0f + sqrtTwoA * k + a * kk;
            num1 = 2.0f * (a * kk - 1.0f);
            num2 = 1.0f - sqrtTwoA * k + a * kk;
        }
        else
        {
            num0 = a + sqrtTwoA * k + kk;
            num1 = 2.0f * (kk - a);
            num2 = a - sqrtTwoA * k + kk;
        }

        den0 = 1.0f + sqrtTwo * k + kk;
        den1 = 2.0f * (kk - 1.0f);
        den2 = 1.0f - sqrtTwo * k + kk;
    }

    if (! boost)
    {
        std::swap (num0, den0);
        std::swap (num1, den1);
        std::swap (num2, den2);
    }

    const float normaliser = 1.0f / den0;
    b0 = num0 * normaliser;
    b1 = num1 * normaliser;
    b2 = num2 * normaliser;
    a1 = den1 * normaliser;
    a2 = den2 * normaliser;
}

float BiquadFilter::getMagnitude (float hz) const noexcept
{
    // |H|^2 written with phi = sin^2 (w / 2), which stays accurate at low frequencies.
    const double s = std::sin (3.141592653589793 * (double) hz / (double) sampleRate);
    const double phi = s * s;
    const double nb0 = b0, nb1 = b1, nb2 = b2, da1 = a1, da2 = a2;

    const double num = (nb0 + nb1 + nb2) * (nb0 + nb1 + nb2)
                     - 4.0 * (nb0 * nb1 + 4.0 * nb0 * nb2 + nb1 * nb2) * phi
                     + 16.0 * nb0 * nb2 * phi * phi;
    const double den = (1.0 + da1 + da2) * (1.0 + da1 + da2)
                     - 4.0 * (da1 + 4.0 * da2 + da1 * da2) * phi
                     + 16.0 * da2 * phi * phi;

    return (float) std::sqrt (num / den);
}
