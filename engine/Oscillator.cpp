#include "Oscillator.h"

#include <limits>

Oscillator::Oscillator() noexcept
{
    setFrequency (frequency);
}

void Oscillator::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    inverseSampleRate = 1.0f / newSampleRate;
    setFrequency (frequency);
}

template <bool someStopped>
void Oscillator::addHarmonic (int k, const float* angles, const double* counts, double* sums, int n) noexcept
{
#if QUORVELLE_HAS_SSE2
    const __m128 h = _mm_set1_ps ((float) (2 * k + 1));
    const __m128d amplitude = _mm_set1_pd (oddHarmonicAmplitude[(std::size_t) k]);
    const __m128d index = _mm_set1_pd ((double) k);

    for (int i = 0; i < n; i += 4)
    {
        const __m128 harmonicAngles = _mm_mul_ps (_mm_load_ps (angles + i), h);

        for (int half = 0; half < 2; ++half)
        {
            const __m128 twoAngles = half == 0 ? harmonicAngles : _mm_movehl_ps (harmonicAngles, harmonicAngles);
            double* const sum = sums + i + 2 * half;

            if constexpr (someStopped)
                _mm_store_pd (sum, addHarmonicTerm (_mm_load_pd (sum), amplitude, _mm_cvtps_pd (twoAngles),
                                                    _mm_cmplt_pd (index, _mm_load_pd (counts + i + 2 * half))));
            else
                _mm_store_pd (sum, addHarmonicTerm (_mm_load_pd (sum), amplitude, _mm_cvtps_pd (twoAngles)));
        }
    }
#else
    const auto h = (float) (2 * k + 1);

    for (int i = 0; i < n; ++i)
        if (! someStopped || (double) k < counts[i])
            sums[i] = (double) (float) (oddHarmonicAmplitude[(std::size_t) k] * fastSine ((double) (h * angles[i])) + sums[i]);
#endif
}

#if QUORVELLE_HAS_AVX2_PATH
template <bool someStopped>
QUORVELLE_AVX2_TARGET void Oscillator::addHarmonicAvx2 (int k, const float* angles, const double* counts, double* sums, int n) noexcept
{
    const __m256 h = _mm256_set1_ps ((float) (2 * k + 1));
    const __m256d amplitude = _mm256_set1_pd (oddHarmonicAmplitude[(std::size_t) k]);
    const __m256d index = _mm256_set1_pd ((double) k);

    for (int i = 0; i < n; i += 8)
    {
        const __m256 harmonicAngles = _mm256_mul_ps (_mm256_load_ps (angles + i), h);

        for (int half = 0; half < 2; ++half)
        {
            const __m128 fourAngles = half == 0 ? _mm256_castps256_ps128 (harmonicAngles) : _mm256_extractf128_ps (harmonicAngles, 1);
            double* const sum = sums + i + 4 * half;

            if constexpr (someStopped)
                _mm256_store_pd (sum, addHarmonicTerm (_mm256_load_pd (sum), amplitude, _mm256_cvtps_pd (fourAngles),
                                                       _mm256_cmp_pd (index, _mm256_load_pd (counts + i + 4 * half), _CMP_LT_OQ)));
            else
                _mm256_store_pd (sum, addHarmonicTerm (_mm256_load_pd (sum), amplitude, _mm256_cvtps_pd (fourAngles)));
        }
    }
}
#endif

void Oscillator::process (const float* frequencies, float* out, int n) noexcept
{
    // In pieces, so the per-sample values fit on the stack; a multiple of four.
    constexpr int pieceSize = 64;
    alignas (32) float angles[pieceSize];
    float clamped[pieceSize];
    alignas (32) double counts[pieceSize];
    alignas (32) double sums[pieceSize];

    // The count changes only with the frequency. NaN never equals itself, so a NaN frequency is
    // counted anew each time, and the first sample is always counted.
    float countedHz = std::numeric_limits<float>::quiet_NaN();
    int count = 0;

    for (int start = 0; start < n; start += pieceSize)
    {
        const int length = n - start < pieceSize ? n - start : pieceSize;
        int fewestHarmonics = numOddHarmonics, mostHarmonics = 0;

        // The phase runs on from sample to sample; each sum needs only its own angle. The running
        // values live in locals: out and frequencies could alias the members as far as the
        // compiler knows, which would put every step through memory.
        double runningPhase = phase;
        float increment = phaseIncrement, hz = frequency;

        for (int i = 0; i < length; ++i)
        {
            hz = clampedFrequency (frequencies[start + i]);
            increment = hz * inverseSampleRate;

            if (! (hz == countedHz))
            {
                countedHz = hz;
                count = harmonicCount (hz);
            }

            clamped[i] = hz;
            angles[i] = (float) ((runningPhase + runningPhase) * 3.141592653589793);
            counts[i] = (double) count;
            fewestHarmonics = count < fewestHarmonics ? count : fewestHarmonics;
            mostHarmonics = count > mostHarmonics ? count : mostHarmonics;
            runningPhase += (double) increment;

            if (runningPhase >= 1.0)
                runningPhase -= 1.0;
        }

        phase = runningPhase;
        phaseIncrement = increment;
        frequency = hz;

        // Harmonic by harmonic across the piece, four (or with AVX2 eight) samples at a time:
        // each sample's sum still takes its terms in order, but the sums of different samples no
        // longer wait for each other. The padding up to a multiple of eight is unused.
        const int padded = (length + 7) & ~7;

        for (int i = length; i < padded; ++i)
        {
            angles[i] = 0.0f;
            counts[i] = 0.0;
        }

        for (int i = 0; i < padded; ++i)
            sums[i] = 0.0;

        // Every sample takes the harmonics below the smallest count; above it, each sample only
        // those below its own.
#if QUORVELLE_HAS_AVX2_PATH
        if (InstructionSet::avx2Active())
        {
            for (int k = 0; k < fewestHarmonics; ++k)
                addHarmonicAvx2<false> (k, angles, counts, sums, padded);

            for (int k = fewestHarmonics; k < mostHarmonics; ++k)
                addHarmonicAvx2<true> (k, angles, counts, sums, padded);
        }
        else
#endif
        {
            for (int k = 0; k < fewestHarmonics; ++k)
                addHarmonic<false> (k, angles, counts, sums, padded);

            for (int k = fewestHarmonics; k < mostHarmonics; ++k)
                addHarmonic<true> (k, angles, counts, sums, padded);
        }

        float previous = lastOutput;

        for (int i = 0; i < length; ++i)
            out[start + i] = previous = slewed (previous, (float) sums[i], clamped[i]);

        lastOutput = previous;
    }
}
