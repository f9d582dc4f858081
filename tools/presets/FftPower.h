#pragma once

#include <vector>

/** Power spectra of short stretches of a signal: a Hann window and a radix-2 FFT. */
class FftPower
{
public:
    /** size must be a power of two. */
    explicit FftPower (int size);

    int getSize() const noexcept { return size; }

    /** The power of bins 0 to size / 2 of samples[0 .. size - 1] (zeros past numAvailable),
        windowed. */
    std::vector<double> of (const float* samples, int numAvailable) const;

    /** The centre frequency of a bin at sampleRate. */
    double binFrequency (int bin, double sampleRate) const noexcept { return bin * sampleRate / size; }

private:
    int size;
    std::vector<double> window;
};
