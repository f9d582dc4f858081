/*
 * Computes power spectra one frame at a time. The constructor fills a Hann window once; each call
 * to of copies up to size samples into a zero-filled complex buffer, multiplies them by the
 * window, transforms the buffer in place and keeps the squared magnitude of bins 0 to size / 2.
 * Nothing but the window is kept between calls.
 */
#include "FftPower.h"

#include <cmath>
#include <complex>
#include <utility>

namespace
{
    constexpr double pi = 3.141592653589793;

    void fftInPlace (std::vector<std::complex<double>>& data)
    {
        const auto n = data.size();

        // j holds i with its bits reversed, and each pass adds one to j from the top bit down. For
        // n = 8 the swaps are 1 with 4 and 3 with 6, and i < j keeps each pair from being swapped
        // twice.
        for (size_t i = 1, j = 0; i < n; ++i)
        {
            auto bit = n >> 1;

            for (; (j & bit) != 0; bit >>= 1)
                j ^= bit;

            j ^= bit;

            if (i < j)
                std::swap (data[i], data[j]);
        }

        for (size_t length = 2; length <= n; length <<= 1)
        {
            const auto angle = -2.0 * pi / (double) length;
            const std::complex<double> step (std::cos (angle), std::sin (angle));

            for (size_t start = 0; start < n; start += length)
            {
                std::complex<double> twiddle (1.0, 0.0);

                // twiddle runs through e^(-2πik/length) by repeated multiplication with step, so
                // cos and sin are evaluated once per stage.
                for (size_t k = 0; k < length / 2; ++k)
                {
                    const auto even = data[start + k];
                    const auto odd = data[start + k + length / 2] * twiddle;
                    data[start + k] = even + odd;
                    data[start + k + length / 2] = even - odd;
                    twiddle *= step;
                }
            }
        }
    }
}

FftPower::FftPower (int fftSize)
    : size (fftSize), window ((size_t) fftSize)
{
    // Dividing by size rather than size - 1 makes the window periodic: for size 4 it is 0, 0.5, 1,
    // 0.5.
    for (int i = 0; i < size; ++i)
        window[(size_t) i] = 0.5 - 0.5 * std::cos (2.0 * pi * i / size);
}

std::vector<double> FftPower::of (const float* samples, int numAvailable) const
{
    std::vector<std::complex<double>> data ((size_t) size);

    for (int i = 0; i < size && i < numAvailable; ++i)
        data[(size_t) i] = samples[i] * window[(size_t) i];

    fftInPlace (data);

    // For size 1024 this gives 513 bins, from 0 Hz up to half the sample rate.
    std::vector<double> power ((size_t) size / 2 + 1);

    for (size_t bin = 0; bin < power.size(); ++bin)
        power[bin] = std::norm (data[bin]);

    return power;
}
