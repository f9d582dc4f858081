#include "engine/VoiceQuad.h"

#include "engine/FastMath.h"
#include "engine/InstructionSet.h"
#include "engine/ParameterCurves.h"
#include "engine/VoiceMath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#if QUORVELLE_HAS_SSE2

namespace
{
constexpr int lanes = VoiceQuad::numVoices;

//==============================================================================
// Lane helpers. A comparison gives a mask of all ones or all zeros per lane; select takes a
// where the mask is set and b elsewhere, as the scalar code's conditions do.

inline __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

inline __m128d select (__m128d mask, __m128d a, __m128d b) noexcept
{
    return _mm_or_pd (_mm_and_pd (mask, a), _mm_andnot_pd (mask, b));
}

inline __m128 absolute (__m128 x) noexcept
{
    return _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
}

/** Four lanes of doubles, in two halves: lanes 0 and 1, lanes 2 and 3. */
struct DoubleLanes
{
    __m128d low, high;
};

inline DoubleLanes toDouble (__m128 x) noexcept
{
    return { _mm_cvtps_pd (x), _mm_cvtps_pd (_mm_movehl_ps (x, x)) };
}

inline __m128 toFloat (DoubleLanes x) noexcept
{
    return _mm_movelh_ps (_mm_cvtpd_ps (x.low), _mm_cvtpd_ps (x.high));
}

/** Four double-lane masks as float-lane masks. */
inline __m128 toFloatMask (__m128d low, __m128d high) noexcept
{
    return _mm_shuffle_ps (_mm_castpd_ps (low), _mm_castpd_ps (high), _MM_SHUFFLE (2, 0, 2, 0));
}

template <typename Get>
inline __m128 gather (Get&& get) noexcept
{
    return _mm_setr_ps (get (0), get (1), get (2), get (3));
}

template <typename Get>
inline DoubleLanes gatherDouble (Get&& get) noexcept
{
    return { _mm_setr_pd (get (0), get (1)), _mm_setr_pd (get (2), get (3)) };
}

inline float lane (__m128 x, int index) noexcept
{
    alignas (16) float values[lanes];
    _mm_store_ps (values, x);
    return values[index];
}

/** The low 32 bits of each lane's product, as the scalar uint32 product gives them. */
inline __m128i multiplyLow (__m128i a, __m128i b) noexcept
{
    const __m128i even = _mm_mul_epu32 (a, b);
    const __m128i odd = _mm_mul_epu32 (_mm_srli_epi64 (a, 32), _mm_srli_epi64 (b, 32));
    return _mm_unpacklo_epi32 (_mm_shuffle_epi32 (even, _MM_SHUFFLE (0, 0, 2, 0)),
                               _mm_shuffle_epi32 (odd, _MM_SHUFFLE (0, 0, 2, 0)));
}

/** Applies fn (voice, value) to each lane's value of x. */
template <typename Fn>
inline void forEachLane (__m128 x, Fn&& fn) noexcept
{
    alignas (16) float values[lanes];
    _mm_store_ps (values, x);

    for (int v = 0; v < lanes; ++v)
        fn (v, values[v]);
}

/** Where a lane's input differs from the one its value was last computed from, recomputes that
    lane's value as compute (input) and remembers the input; the other lanes keep theirs. The
    scalar calls behind these values cost more than the test that skips them. */
template <typename Compute>
inline void recomputeMovedLanes (__m128 input, __m128& cachedInput, __m128& value, Compute&& compute) noexcept
{
    const __m128 movedLanes = _mm_cmpneq_ps (input, cachedInput);

    if (const int moved = _mm_movemask_ps (movedLanes); moved != 0)
    {
        cachedInput = select (movedLanes, input, cachedInput);
        alignas (16) float values[lanes], inputs[lanes];
        _mm_store_ps (values, value);
        _mm_store_ps (inputs, input);

        for (int v = 0; v < lanes; ++v)
            if ((moved & (1 << v)) != 0)
                values[v] = compute (inputs[v]);

        value = _mm_load_ps (values);
    }
}

/** Four samples of four voices, stored voice after voice, turned into one vector per sample. */
inline void loadSampleVectors (const float* const (&perVoice)[lanes], int start, __m128 (&samples)[4]) noexcept
{
    samples[0] = _mm_loadu_ps (perVoice[0] + start);
    samples[1] = _mm_loadu_ps (perVoice[1] + start);
    samples[2] = _mm_loadu_ps (perVoice[2] + start);
    samples[3] = _mm_loadu_ps (perVoice[3] + start);
    _MM_TRANSPOSE4_PS (samples[0], samples[1], samples[2], samples[3]);
}

/** One vector per sample, sample after sample, stored as each voice's own run of samples. */
void storeVoiceRuns (const __m128* samples, float* const (&perVoice)[lanes], int count) noexcept
{
    int i = 0;

    for (; i + 4 <= count; i += 4)
    {
        __m128 a = samples[i], b = samples[i + 1], c = samples[i + 2], d = samples[i + 3];
        _MM_TRANSPOSE4_PS (a, b, c, d);
        _mm_storeu_ps (perVoice[0] + i, a);
        _mm_storeu_ps (perVoice[1] + i, b);
        _mm_storeu_ps (perVoice[2] + i, c);
        _mm_storeu_ps (perVoice[3] + i, d);
    }

    for (; i < count; ++i)
        forEachLane (samples[i], [&] (int v, float value) { perVoice[v][i] = value; });
}

//==============================================================================
/** Four DecayEnvelope::step, lane by lane. */
struct EnvelopeLanes
{
    __m128 value, out, coeff, soft;

    static EnvelopeLanes from (DecayEnvelope* const (&envelopes)[lanes]) noexcept
    {
        return { gather ([&] (int v) { return envelopes[v]->value; }),
                 gather ([&] (int v) { return envelopes[v]->out; }),
                 gather ([&] (int v) { return envelopes[v]->coeff; }),
                 _mm_castsi128_ps (_mm_setr_epi32 (envelopes[0]->soft ? -1 : 0, envelopes[1]->soft ? -1 : 0,
                                                   envelopes[2]->soft ? -1 : 0, envelopes[3]->soft ? -1 : 0)) };
    }

    void storeTo (DecayEnvelope* const (&envelopes)[lanes]) const noexcept
    {
        forEachLane (value, [&] (int v, float x) { envelopes[v]->value = x; });
        forEachLane (out, [&] (int v, float x) { envelopes[v]->out = x; });
    }

    __m128 step() noexcept
    {
        const __m128 attacking = _mm_and_ps (_mm_cmpgt_ps (value, out), soft);

        // Mostly no lane is attacking, and then every lane's output is its level: the attack's
        // arithmetic stays off the path from one sample to the next.
        if (_mm_movemask_ps (attacking) == 0)
        {
            out = value;
        }
        else
        {
            const auto doubled = toDouble (out);
            const __m128 attack = toFloat ({ _mm_add_pd (_mm_mul_pd (doubled.low, _mm_set1_pd (1.002)), _mm_set1_pd (0.002)),
                                             _mm_add_pd (_mm_mul_pd (doubled.high, _mm_set1_pd (1.002)), _mm_set1_pd (0.002)) });
            out = select (attacking, attack, value);
            out = select (_mm_cmpgt_ps (out, value), value, out);
        }

        value = _mm_mul_ps (value, coeff);
        return out;
    }
};

/** Four BiquadFilter::processSample, lane by lane. */
struct BiquadLanes
{
    __m128 b0, b1, b2, a1, a2, x1, x2, y1, y2;

    static BiquadLanes from (BiquadFilter* const (&filters)[lanes]) noexcept
    {
        return { gather ([&] (int v) { return filters[v]->b0; }), gather ([&] (int v) { return filters[v]->b1; }),
                 gather ([&] (int v) { return filters[v]->b2; }), gather ([&] (int v) { return filters[v]->a1; }),
                 gather ([&] (int v) { return filters[v]->a2; }), gather ([&] (int v) { return filters[v]->x1; }),
                 gather ([&] (int v) { return filters[v]->x2; }), gather ([&] (int v) { return filters[v]->y1; }),
                 gather ([&] (int v) { return filters[v]->y2; }) };
    }

    void storeStateTo (BiquadFilter* const (&filters)[lanes]) const noexcept
    {
        forEachLane (x1, [&] (int v, float x) { filters[v]->x1 = x; });
        forEachLane (x2, [&] (int v, float x) { filters[v]->x2 = x; });
        forEachLane (y1, [&] (int v, float x) { filters[v]->y1 = x; });
        forEachLane (y2, [&] (int v, float x) { filters[v]->y2 = x; });
    }

    __m128 process (__m128 x) noexcept
    {
        const __m128 y = _mm_sub_ps (_mm_sub_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (b0, x), _mm_mul_ps (b1, x1)),
                                                             _mm_mul_ps (b2, x2)),
                                                 _mm_mul_ps (a1, y1)),
                                     _mm_mul_ps (a2, y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

/** Pointers to the same member of each of the four voices. */
template <typename T, typename Get>
inline void pointersTo (DrumVoice* const (&voices)[lanes], T* (&pointers)[lanes], Get&& get) noexcept
{
    for (int v = 0; v < lanes; ++v)
        pointers[v] = &get (*voices[v]);
}

/** Oscillator::harmonicSum for four oscillators, one per lane: the harmonics below half the
    rate at each lane's angle, each term rounded into the float sum in order. A harmonic counts
    where it and every one below it lie below half the rate; the products grow with the harmonic,
    so testing it alone says the same. */
__m128 harmonicSumBaseline (__m128 angle, __m128 hz, __m128 halfRate) noexcept
{
    DoubleLanes sum { _mm_setzero_pd(), _mm_setzero_pd() };

    for (int k = 0; k < Oscillator::numOddHarmonics; ++k)
    {
        const __m128 h = _mm_set1_ps ((float) (2 * k + 1));
        const __m128 below = _mm_cmpnge_ps (_mm_mul_ps (h, hz), halfRate);
        const auto radians = toDouble (_mm_mul_ps (h, angle));
        const __m128d amplitude = _mm_set1_pd (Oscillator::oddHarmonicAmplitude[(std::size_t) k]);

        sum = { addHarmonicTerm (sum.low, amplitude, radians.low, _mm_castps_pd (_mm_unpacklo_ps (below, below))),
                addHarmonicTerm (sum.high, amplitude, radians.high, _mm_castps_pd (_mm_unpackhi_ps (below, below))) };
    }

    return toFloat (sum);
}

#if QUORVELLE_HAS_AVX2_PATH
/** harmonicSumBaseline with the four lanes' doubles in one AVX2 vector: the same bits. */
QUORVELLE_AVX2_TARGET __m128 harmonicSumAvx2 (__m128 angle, __m128 hz, __m128 halfRate) noexcept
{
    __m256d sum = _mm256_setzero_pd();

    for (int k = 0; k < Oscillator::numOddHarmonics; ++k)
    {
        const __m128 h = _mm_set1_ps ((float) (2 * k + 1));
        const __m256d below = _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm_castps_si128 (_mm_cmpnge_ps (_mm_mul_ps (h, hz), halfRate))));
        sum = addHarmonicTerm (sum, _mm256_set1_pd (Oscillator::oddHarmonicAmplitude[(std::size_t) k]),
                               _mm256_cvtps_pd (_mm_mul_ps (h, angle)), below);
    }

    return _mm256_cvtpd_ps (sum);
}
#endif

} // namespace

//==============================================================================
/** The passes that run in lanes, each the lane form of the DrumVoice pass of the same name. */
struct VoiceQuad::Passes
{
    using Voices = DrumVoice* const (&)[lanes];

    /** The control pass's running state, each lane one voice's DrumVoice::ControlState. */
    struct Control
    {
        EnvelopeLanes sweep, amplitude, clicker;
        BiquadLanes smoother;
        __m128i noiseState, noiseMultiplier, noiseIncrement;
        __m128 noiseScale;
        DoubleLanes lfoPhase, lfoIncrement;
        __m128 lfoOut, lfoSmoothed;
        __m128 cachedPitch, f0, cachedIntensity, brightness;

        // The per-call settings of each voice (DrumVoice::CallSettings).
        __m128 sweepSign, range, levelScale, intensityBase, lfoToFilter;
        DoubleLanes depth, pitchBase, shPitch;
    };

    /** The envelopes and the LFO smoothers of four voices' control states, as the lane helpers
        take them. */
    struct ControlParts
    {
        explicit ControlParts (DrumVoice::ControlState (&states)[lanes]) noexcept
        {
            for (int v = 0; v < lanes; ++v)
            {
                sweeps[v] = &states[v].sweep;
                amplitudes[v] = &states[v].amplitude;
                clickers[v] = &states[v].clicker;
                smoothers[v] = &states[v].smoother;
            }
        }

        DecayEnvelope* sweeps[lanes];
        DecayEnvelope* amplitudes[lanes];
        DecayEnvelope* clickers[lanes];
        BiquadFilter* smoothers[lanes];
    };

    static Control startControl (Voices voices) noexcept
    {
        DrumVoice::CallSettings settings[lanes];
        DrumVoice::ControlState states[lanes];

        for (int v = 0; v < lanes; ++v)
        {
            settings[v] = voices[v]->callSettings();
            states[v] = voices[v]->startControl();
        }

        const ControlParts parts (states);

        const auto noiseWord = [&] (auto get) { return _mm_setr_epi32 ((int) (std::uint32_t) get (0), (int) (std::uint32_t) get (1),
                                                                       (int) (std::uint32_t) get (2), (int) (std::uint32_t) get (3)); };
        Control control;
        control.sweep = EnvelopeLanes::from (parts.sweeps);
        control.amplitude = EnvelopeLanes::from (parts.amplitudes);
        control.clicker = EnvelopeLanes::from (parts.clickers);
        control.smoother = BiquadLanes::from (parts.smoothers);
        control.noiseState = noiseWord ([&] (int v) { return states[v].noiseSource.state; });
        control.noiseMultiplier = noiseWord ([&] (int v) { return states[v].noiseSource.multiplier; });
        control.noiseIncrement = noiseWord ([&] (int v) { return states[v].noiseSource.increment; });
        control.noiseScale = gather ([&] (int v) { return states[v].noiseSource.scale; });
        control.lfoPhase = gatherDouble ([&] (int v) { return states[v].lfoPhase; });
        control.lfoIncrement = gatherDouble ([&] (int v) { return states[v].lfoIncrement; });
        control.lfoOut = gather ([&] (int v) { return states[v].lfoOut; });
        control.lfoSmoothed = gather ([&] (int v) { return states[v].lfoSmoothed; });
        control.cachedPitch = gather ([&] (int v) { return states[v].cachedPitch; });
        control.f0 = gather ([&] (int v) { return states[v].f0; });
        control.cachedIntensity = gather ([&] (int v) { return states[v].cachedIntensity; });
        control.brightness = gather ([&] (int v) { return states[v].brightness; });

        control.sweepSign = gather ([&] (int v) { return settings[v].sweepSign; });
        control.range = gather ([&] (int v) { return settings[v].range; });
        control.levelScale = gather ([&] (int v) { return settings[v].levelScale; });
        control.intensityBase = gather ([&] (int v) { return settings[v].intensityBase; });
        control.lfoToFilter = gather ([&] (int v) { return settings[v].lfoToFilter; });
        control.depth = gatherDouble ([&] (int v) { return settings[v].depth; });
        control.pitchBase = gatherDouble ([&] (int v) { return settings[v].pitchBase; });
        control.shPitch = gatherDouble ([&] (int v) { return settings[v].shPitch; });
        return control;
    }

    static void finishControl (Voices voices, const Control& control, int count) noexcept
    {
        DrumVoice::ControlState states[lanes];

        for (int v = 0; v < lanes; ++v)
            states[v] = voices[v]->startControl();

        const ControlParts parts (states);

        control.sweep.storeTo (parts.sweeps);
        control.amplitude.storeTo (parts.amplitudes);
        control.clicker.storeTo (parts.clickers);
        control.smoother.storeStateTo (parts.smoothers);

        alignas (16) std::int32_t noiseStates[lanes];
        _mm_store_si128 (reinterpret_cast<__m128i*> (noiseStates), control.noiseState);
        alignas (16) double phases[lanes];
        _mm_store_pd (phases, control.lfoPhase.low);
        _mm_store_pd (phases + 2, control.lfoPhase.high);

        for (int v = 0; v < lanes; ++v)
        {
            auto& state = states[v];
            state.noiseSource.state = (std::int64_t) (std::uint32_t) noiseStates[v];
            state.lfoPhase = phases[v];
            state.lfoOut = lane (control.lfoOut, v);
            state.lfoSmoothed = lane (control.lfoSmoothed, v);
            voices[v]->finishControl (state, count);
        }
    }

    /** DrumVoice::controlPass for four voices; the per-sample values go to each voice's piece. */
    template <bool triangleLfo>
    static void controlPass (Control& c, VoicePiece (&pieces)[lanes], int length) noexcept
    {
        alignas (16) float pitches[VoicePiece::size][lanes], levels[VoicePiece::size][lanes];
        alignas (16) float noises[VoicePiece::size][lanes], clicks[VoicePiece::size][lanes];
        alignas (16) float fundamentals[VoicePiece::size][lanes], brightnesses[VoicePiece::size][lanes];

        const __m128 one = _mm_set1_ps (1.0f), zero = _mm_setzero_ps();
        const __m128d half = _mm_set1_pd (0.5), oneDouble = _mm_set1_pd (1.0);

        for (int i = 0; i < length; ++i)
        {
            const __m128 sweepTerm = _mm_mul_ps (c.sweepSign, _mm_sub_ps (one, c.sweep.step()));

            const DoubleLanes position = c.lfoPhase;
            __m128 lfoTriangleValue = zero;

            if constexpr (triangleLfo)
            {
                const auto rising = [] (__m128d p) { return _mm_mul_pd (p, _mm_set1_pd (2.0)); };
                const auto falling = [] (__m128d p) { return _mm_mul_pd (_mm_sub_pd (p, _mm_set1_pd (1.0)), _mm_set1_pd (-2.0)); };
                lfoTriangleValue = toFloat ({ select (_mm_cmplt_pd (position.low, half), rising (position.low), falling (position.low)),
                                              select (_mm_cmplt_pd (position.high, half), rising (position.high), falling (position.high)) });
            }

            // The phases wrap rarely; the wrap stays off the path from one sample to the next.
            DoubleLanes next { _mm_add_pd (position.low, c.lfoIncrement.low), _mm_add_pd (position.high, c.lfoIncrement.high) };
            const __m128d wrapsLow = _mm_cmpge_pd (next.low, oneDouble), wrapsHigh = _mm_cmpge_pd (next.high, oneDouble);

            if (_mm_movemask_pd (_mm_or_pd (wrapsLow, wrapsHigh)) != 0)
                next = { select (wrapsLow, _mm_sub_pd (next.low, oneDouble), next.low),
                         select (wrapsHigh, _mm_sub_pd (next.high, oneDouble), next.high) };

            c.lfoPhase = next;

            if constexpr (triangleLfo)
                c.lfoOut = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (2.0f), lfoTriangleValue), one);
            else
                c.lfoOut = select (toFloatMask (_mm_cmplt_pd (position.low, half), _mm_cmplt_pd (position.high, half)),
                                   _mm_set1_ps (-1.0f), one);

            c.lfoSmoothed = c.smoother.process (c.lfoOut);

            // (float) (pitchBase + (double) (sweepTerm * range) + (double) lfoOut * 20.5 * depth + shPitch)
            const auto swept = toDouble (_mm_mul_ps (sweepTerm, c.range));
            const auto lfoDouble = toDouble (c.lfoOut);
            const auto pitchHalf = [] (__m128d base, __m128d sweep, __m128d lfo, __m128d depth, __m128d sh)
            {
                return _mm_add_pd (_mm_add_pd (_mm_add_pd (base, sweep), _mm_mul_pd (_mm_mul_pd (lfo, _mm_set1_pd (20.5)), depth)), sh);
            };
            __m128 pitch = toFloat ({ pitchHalf (c.pitchBase.low, swept.low, lfoDouble.low, c.depth.low, c.shPitch.low),
                                      pitchHalf (c.pitchBase.high, swept.high, lfoDouble.high, c.depth.high, c.shPitch.high) });
            pitch = select (_mm_cmplt_ps (pitch, zero), zero, select (_mm_cmpgt_ps (pitch, _mm_set1_ps (127.0f)), _mm_set1_ps (127.0f), pitch));

            const __m128 amp = c.amplitude.step();
            _mm_store_ps (clicks[i], c.clicker.step());
            _mm_store_ps (levels[i], _mm_mul_ps (amp, c.levelScale));

            // LcgNoise::next
            c.noiseState = _mm_and_si128 (_mm_add_epi32 (multiplyLow (c.noiseMultiplier, c.noiseState), c.noiseIncrement),
                                          _mm_set1_epi32 (0x7fffffff));
            _mm_store_ps (noises[i], _mm_sub_ps (_mm_mul_ps (_mm_mul_ps (_mm_cvtepi32_ps (c.noiseState), c.noiseScale), _mm_set1_ps (2.0f)), one));

            // The powers are recomputed, lane by lane, only where their inputs moved.
            recomputeMovedLanes (pitch, c.cachedPitch, c.f0, [] (float p) { return VoiceMath::noteToFrequency (p); });

            const __m128 unclamped = _mm_add_ps (c.intensityBase, _mm_mul_ps (c.lfoOut, c.lfoToFilter));
            const __m128 intensity = select (_mm_cmplt_ps (unclamped, zero), zero,
                                             select (_mm_cmpgt_ps (unclamped, one), one, unclamped));

            recomputeMovedLanes (intensity, c.cachedIntensity, c.brightness,
                                 [] (float x) { return exponentialCurve (x, 10.0f, 3.0f, oneOver999); });

            _mm_store_ps (pitches[i], pitch);
            _mm_store_ps (fundamentals[i], c.f0);
            _mm_store_ps (brightnesses[i], c.brightness);
        }

        using Array = float[VoicePiece::size];
        const auto spread = [&] (const float (&interleaved)[VoicePiece::size][lanes], Array VoicePiece::*member)
        {
            float* const perVoice[lanes] = { pieces[0].*member, pieces[1].*member, pieces[2].*member, pieces[3].*member };
            storeVoiceRuns (reinterpret_cast<const __m128*> (interleaved), perVoice, length);
        };

        spread (pitches, &VoicePiece::pitches);
        spread (levels, &VoicePiece::levels);
        spread (noises, &VoicePiece::noises);
        spread (clicks, &VoicePiece::clicks);
        spread (fundamentals, &VoicePiece::fundamentals);
        spread (brightnesses, &VoicePiece::brightnesses);
    }

    /** DrumVoice::filterPass for four voices, into one vector per sample. */
    static void filterPass (Voices voices, const VoicePiece (&pieces)[lanes], __m128* out, int length) noexcept
    {
        BiquadFilter* outputs[lanes];
        pointersTo (voices, outputs, [] (DrumVoice& voice) -> BiquadFilter& { return voice.outputFilter; });
        auto output = BiquadLanes::from (outputs);

        __m128 in1 = gather ([&] (int v) { return voices[v]->toneFilter1.x1; });
        __m128 in2 = gather ([&] (int v) { return voices[v]->toneFilter1.x2; });
        __m128 out1 = gather ([&] (int v) { return voices[v]->toneFilter1.y1; });
        __m128 out2 = gather ([&] (int v) { return voices[v]->toneFilter1.y2; });
        __m128 poleIn1 = gather ([&] (int v) { return voices[v]->toneFilter2.x1; });
        __m128 poleIn2 = gather ([&] (int v) { return voices[v]->toneFilter2.x2; });
        __m128 poleOut1 = gather ([&] (int v) { return voices[v]->toneFilter2.y1; });
        __m128 poleOut2 = gather ([&] (int v) { return voices[v]->toneFilter2.y2; });

        // ResonanceGuard::limit
        __m128 peak = gather ([&] (int v) { return voices[v]->toneGuard.inputPeak; });
        const __m128 release = gather ([&] (int v) { return voices[v]->toneGuard.release; });
        __m128i countdown = _mm_setr_epi32 (voices[0]->toneGuard.holdCountdown, voices[1]->toneGuard.holdCountdown,
                                            voices[2]->toneGuard.holdCountdown, voices[3]->toneGuard.holdCountdown);
        const __m128i holdSamples = _mm_setr_epi32 (voices[0]->toneGuard.holdSamples, voices[1]->toneGuard.holdSamples,
                                                    voices[2]->toneGuard.holdSamples, voices[3]->toneGuard.holdSamples);
        const __m128 heldGain = _mm_set1_ps (ResonanceGuard::heldGain), runawayGain = _mm_set1_ps (ResonanceGuard::runawayGain);

        const float* const sources[lanes] = { pieces[0].sources, pieces[1].sources, pieces[2].sources, pieces[3].sources };
        const float* const b0s[lanes] = { pieces[0].tone1B0, pieces[1].tone1B0, pieces[2].tone1B0, pieces[3].tone1B0 };
        const float* const a1s[lanes] = { pieces[0].tone1A1, pieces[1].tone1A1, pieces[2].tone1A1, pieces[3].tone1A1 };
        const float* const a2s[lanes] = { pieces[0].tone1A2, pieces[1].tone1A2, pieces[2].tone1A2, pieces[3].tone1A2 };
        const float* const poles[lanes] = { pieces[0].tone2Poles, pieces[1].tone2Poles, pieces[2].tone2Poles, pieces[3].tone2Poles };
        const float* const levels[lanes] = { pieces[0].levels, pieces[1].levels, pieces[2].levels, pieces[3].levels };

        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), two = _mm_set1_ps (2.0f);

        const auto step = [&] (__m128 x, __m128 b0, __m128 a1, __m128 a2, __m128 p, __m128 level)
        {
            __m128 y = _mm_sub_ps (_mm_sub_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (b0, x), _mm_mul_ps (_mm_mul_ps (two, b0), in1)),
                                                           _mm_mul_ps (b0, in2)),
                                               _mm_mul_ps (a1, out1)),
                                   _mm_mul_ps (a2, out2));
            in2 = in1;
            in1 = x;
            out2 = out1;

            const __m128 magnitude = absolute (x);
            const __m128 fallen = _mm_mul_ps (peak, release);
            peak = select (_mm_cmpgt_ps (magnitude, fallen), magnitude, fallen);
            const __m128i holdingWord = _mm_cmpgt_epi32 (countdown, _mm_setzero_si128());
            const __m128 holding = _mm_castsi128_ps (holdingWord);
            const __m128 within = _mm_cmple_ps (absolute (y), _mm_mul_ps (peak, select (holding, heldGain, runawayGain)));
            const __m128i withinWord = _mm_castps_si128 (within);
            countdown = _mm_or_si128 (_mm_and_si128 (withinWord, _mm_add_epi32 (countdown, holdingWord)),
                                      _mm_andnot_si128 (withinWord, holdSamples));
            const __m128 bound = _mm_mul_ps (peak, heldGain);
            y = select (within, y, select (_mm_cmplt_ps (y, zero), _mm_xor_ps (bound, _mm_set1_ps (-0.0f)), bound));
            out1 = y;

            const __m128 toned = _mm_sub_ps (_mm_sub_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, p), y), _mm_mul_ps (zero, poleIn1)),
                                                                     _mm_mul_ps (zero, poleIn2)),
                                                         _mm_mul_ps (_mm_xor_ps (p, _mm_set1_ps (-0.0f)), poleOut1)),
                                             _mm_mul_ps (zero, poleOut2));
            poleIn2 = poleIn1;
            poleIn1 = y;
            poleOut2 = poleOut1;
            poleOut1 = toned;

            return output.process (_mm_mul_ps (toned, level));
        };

        int i = 0;

        for (; i + 4 <= length; i += 4)
        {
            __m128 x[4], b0[4], a1[4], a2[4], p[4], level[4];
            loadSampleVectors (sources, i, x);
            loadSampleVectors (b0s, i, b0);
            loadSampleVectors (a1s, i, a1);
            loadSampleVectors (a2s, i, a2);
            loadSampleVectors (poles, i, p);
            loadSampleVectors (levels, i, level);

            for (int k = 0; k < 4; ++k)
                out[i + k] = step (x[k], b0[k], a1[k], a2[k], p[k], level[k]);
        }

        for (; i < length; ++i)
        {
            const auto at = [i] (const float* const (&perVoice)[lanes]) { return gather ([&] (int v) { return perVoice[v][i]; }); };
            out[i] = step (at (sources), at (b0s), at (a1s), at (a2s), at (poles), at (levels));
        }

        alignas (16) std::int32_t countdowns[lanes];
        _mm_store_si128 (reinterpret_cast<__m128i*> (countdowns), countdown);

        for (int v = 0; v < lanes; ++v)
        {
            auto& voice = *voices[v];
            voice.toneFilter1.x1 = lane (in1, v);
            voice.toneFilter1.x2 = lane (in2, v);
            voice.toneFilter1.y1 = lane (out1, v);
            voice.toneFilter1.y2 = lane (out2, v);
            voice.toneFilter2.x1 = lane (poleIn1, v);
            voice.toneFilter2.x2 = lane (poleIn2, v);
            voice.toneFilter2.y1 = lane (poleOut1, v);
            voice.toneFilter2.y2 = lane (poleOut2, v);
            voice.toneGuard.inputPeak = lane (peak, v);
            voice.toneGuard.holdCountdown = countdowns[v];
            voice.keepLastDesigns (pieces[v], length);
        }

        output.storeStateTo (outputs);
    }

    /** The effects chains of four voices, taken over for a call as FxChain::process takes its
        own: each stage's amount is read once, at the start. The stages switched on are the same
        for all four voices. */
    struct Effects
    {
        BiquadLanes hiPass, lowShelf, highShelf;
        bool folding, distorting, reducing;
        __m128 foldDrive, distortDrive, ratio, phase, held;
    };

    /** The effects chains' filters of the four voices. */
    struct EffectFilters
    {
        explicit EffectFilters (Voices voices) noexcept
        {
            pointersTo (voices, hiPasses, [] (DrumVoice& voice) -> BiquadFilter& { return voice.fx.hiPass; });
            pointersTo (voices, lowShelves, [] (DrumVoice& voice) -> BiquadFilter& { return voice.fx.lowShelf; });
            pointersTo (voices, highShelves, [] (DrumVoice& voice) -> BiquadFilter& { return voice.fx.highShelf; });
        }

        BiquadFilter* hiPasses[lanes];
        BiquadFilter* lowShelves[lanes];
        BiquadFilter* highShelves[lanes];
    };

    static Effects startEffects (Voices voices) noexcept
    {
        const EffectFilters filters (voices);
        const auto& first = voices[0]->fx;
        return { BiquadLanes::from (filters.hiPasses), BiquadLanes::from (filters.lowShelves), BiquadLanes::from (filters.highShelves),
                 first.folds(), first.distorts(), first.reduces(),
                 gather ([&] (int v) { return FxChain::foldDrive (voices[v]->fx.fold); }),
                 gather ([&] (int v) { return FxChain::distortDrive (voices[v]->fx.distort); }),
                 gather ([&] (int v) { return voices[v]->fx.reduxRatio; }),
                 gather ([&] (int v) { return voices[v]->fx.reduxPhase; }),
                 gather ([&] (int v) { return voices[v]->fx.reduxHeld; }) };
    }

    static void finishEffects (Voices voices, const Effects& effects) noexcept
    {
        const EffectFilters filters (voices);
        effects.hiPass.storeStateTo (filters.hiPasses);
        effects.lowShelf.storeStateTo (filters.lowShelves);
        effects.highShelf.storeStateTo (filters.highShelves);

        for (int v = 0; v < lanes; ++v)
        {
            voices[v]->fx.reduxPhase = lane (effects.phase, v);
            voices[v]->fx.reduxHeld = lane (effects.held, v);
        }
    }

    /** Applies fn (x, drive) to each lane of x with its drive, as the scalar stage does. */
    template <typename Fn>
    static __m128 eachLane (__m128 x, __m128 drive, Fn&& fn) noexcept
    {
        alignas (16) float values[lanes], drives[lanes];
        _mm_store_ps (values, x);
        _mm_store_ps (drives, drive);

        for (int v = 0; v < lanes; ++v)
            values[v] = fn (values[v], drives[v]);

        return _mm_load_ps (values);
    }

    /** FxChain::process for four voices, in place on one vector per sample. */
    static void effectsPass (Effects& e, __m128* samples, int count) noexcept
    {
        const __m128 one = _mm_set1_ps (1.0f);

        for (int i = 0; i < count; ++i)
        {
            __m128 x = e.hiPass.process (samples[i]);

            if (e.folding)
                x = eachLane (x, e.foldDrive, [] (float value, float drive) { return std::sin (value * drive); });

            if (e.distorting)
                x = eachLane (x, e.distortDrive, [] (float value, float drive) { return std::tanh (drive * value); });

            if (e.reducing)
            {
                e.phase = _mm_add_ps (e.phase, e.ratio);
                const __m128 wraps = _mm_cmpge_ps (e.phase, one);
                e.held = select (wraps, x, e.held);
                e.phase = select (wraps, _mm_sub_ps (e.phase, one), e.phase);
                x = e.held;
            }

            samples[i] = e.highShelf.process (e.lowShelf.process (x));
        }
    }

    /** The output gains and the delays of four voices, taken over for a call as
        StereoDelay::process takes its own. */
    struct Delay
    {
        BiquadLanes lowPassL, lowPassR;
        __m128 gain, gainL, gainR, mix;
        float* linesL[lanes];
        float* linesR[lanes];
        int size[lanes], writeL[lanes], writeR[lanes], delayL[lanes], delayR[lanes];
    };

    /** The delay lines' low-passes of the four voices. */
    struct DelayFilters
    {
        explicit DelayFilters (Voices voices) noexcept
        {
            pointersTo (voices, lowPassesL, [] (DrumVoice& voice) -> BiquadFilter& { return voice.delay.lowPassL; });
            pointersTo (voices, lowPassesR, [] (DrumVoice& voice) -> BiquadFilter& { return voice.delay.lowPassR; });
        }

        BiquadFilter* lowPassesL[lanes];
        BiquadFilter* lowPassesR[lanes];
    };

    static Delay startDelay (Voices voices) noexcept
    {
        const DelayFilters filters (voices);
        Delay d;
        d.lowPassL = BiquadLanes::from (filters.lowPassesL);
        d.lowPassR = BiquadLanes::from (filters.lowPassesR);
        d.gain = gather ([&] (int v) { return voices[v]->outputGain; });
        d.gainL = gather ([&] (int v) { return voices[v]->delay.feedbackGainL; });
        d.gainR = gather ([&] (int v) { return voices[v]->delay.feedbackGainR; });
        d.mix = gather ([&] (int v) { return voices[v]->delay.mix; });

        for (int v = 0; v < lanes; ++v)
        {
            const auto& delay = voices[v]->delay;
            d.linesL[v] = delay.bufferL.get();
            d.linesR[v] = delay.bufferR.get();
            d.size[v] = delay.length;
            d.writeL[v] = delay.writeL;
            d.writeR[v] = delay.writeR;
            d.delayL[v] = delay.delayL;
            d.delayR[v] = delay.delayR;
        }

        return d;
    }

    static void finishDelay (Voices voices, const Delay& d) noexcept
    {
        const DelayFilters filters (voices);
        d.lowPassL.storeStateTo (filters.lowPassesL);
        d.lowPassR.storeStateTo (filters.lowPassesR);

        for (int v = 0; v < lanes; ++v)
        {
            voices[v]->delay.writeL = d.writeL[v];
            voices[v]->delay.writeR = d.writeR[v];
        }
    }

    /** The output gain and StereoDelay::process for four voices. */
    static void delayPass (Delay& d, const __m128* samples, __m128* outL, __m128* outR, int count) noexcept
    {
        for (int done = 0; done < count;)
        {
            // A run of samples in which no read or write position of any line wraps, so that
            // every position just steps on with the sample index.
            int run = count - done;
            const float* readsL[lanes];
            const float* readsR[lanes];
            float* writesL[lanes];
            float* writesR[lanes];

            for (int v = 0; v < lanes; ++v)
            {
                // With 1 <= delay < size and 0 <= write < size one wrap is enough.
                int readL = d.writeL[v] - d.delayL[v];
                int readR = d.writeR[v] - d.delayR[v];
                readL += readL < 0 ? d.size[v] : 0;
                readR += readR < 0 ? d.size[v] : 0;

                for (const int position : { readL, readR, d.writeL[v], d.writeR[v] })
                    run = std::min (run, d.size[v] - position);

                readsL[v] = d.linesL[v] + readL;
                readsR[v] = d.linesR[v] + readR;
                writesL[v] = d.linesL[v] + d.writeL[v];
                writesR[v] = d.linesR[v] + d.writeR[v];
            }

            for (int j = 0; j < run; ++j)
            {
                const int i = done + j;
                const __m128 x = _mm_mul_ps (samples[i], d.gain);

                // The four reads go straight into the vector: built in memory from single floats,
                // it would be read back before the processor could forward the stores.
                const __m128 wetL = _mm_setr_ps (readsL[0][j], readsL[1][j], readsL[2][j], readsL[3][j]);
                const __m128 wetR = _mm_setr_ps (readsR[0][j], readsR[1][j], readsR[2][j], readsR[3][j]);
                alignas (16) float fedL[lanes], fedR[lanes];
                _mm_store_ps (fedL, d.lowPassL.process (_mm_add_ps (x, _mm_mul_ps (d.gainL, wetL))));
                _mm_store_ps (fedR, d.lowPassR.process (_mm_add_ps (x, _mm_mul_ps (d.gainR, wetR))));

                for (int v = 0; v < lanes; ++v)
                {
                    writesL[v][j] = fedL[v];
                    writesR[v][j] = fedR[v];
                }

                outL[i] = _mm_add_ps (_mm_mul_ps (wetL, d.mix), x);
                outR[i] = _mm_add_ps (_mm_mul_ps (wetR, d.mix), x);
            }

            for (int v = 0; v < lanes; ++v)
            {
                d.writeL[v] = d.writeL[v] + run == d.size[v] ? 0 : d.writeL[v] + run;
                d.writeR[v] = d.writeR[v] + run == d.size[v] ? 0 : d.writeR[v] + run;
            }

            done += run;
        }
    }

    /** DrumVoice::sourcePass of mode E for four voices: the second oscillator, which hears its
        own previous sample, runs in lanes (Oscillator::setFrequency, then nextSample), so the
        four voices' chains from one sample to the next overlap. */
    static void feedbackSources (Voices voices, DrumVoice::SourceState (&states)[lanes], VoicePiece (&pieces)[lanes], int length) noexcept
    {
        float firstOsc[lanes][VoicePiece::size];

        for (int v = 0; v < lanes; ++v)
            voices[v]->osc1.process (pieces[v].fundamentals, firstOsc[v], length);

        const __m128 modE = gather ([&] (int v) { return voices[v]->modE; });
        const __m128 freqE = gather ([&] (int v) { return voices[v]->freqE; });
        const __m128 fbE = gather ([&] (int v) { return voices[v]->fbE; });

        Oscillator* oscillators[lanes];
        pointersTo (voices, oscillators, [] (DrumVoice& voice) -> Oscillator& { return voice.osc2; });
        const __m128 sampleRate = gather ([&] (int v) { return oscillators[v]->sampleRate; });
        const __m128 inverseRate = gather ([&] (int v) { return oscillators[v]->inverseSampleRate; });
        const DoubleLanes halfRate { _mm_mul_pd (toDouble (sampleRate).low, _mm_set1_pd (0.5)),
                                     _mm_mul_pd (toDouble (sampleRate).high, _mm_set1_pd (0.5)) };
        const __m128 halfRateFloat = toFloat (halfRate); // exact: half a float
        DoubleLanes phase = gatherDouble ([&] (int v) { return oscillators[v]->phase; });
        __m128 increment = gather ([&] (int v) { return oscillators[v]->phaseIncrement; });
        __m128 frequency = gather ([&] (int v) { return oscillators[v]->frequency; });
        __m128 previous = gather ([&] (int v) { return oscillators[v]->lastOutput; });
        __m128 feedback = gather ([&] (int v) { return states[v].feedback; });

        const __m128d oneDouble = _mm_set1_pd (1.0);
        alignas (16) float outputs[VoicePiece::size][lanes];
       #if QUORVELLE_HAS_AVX2_PATH
        const auto harmonicSum = InstructionSet::avx2Active() ? &harmonicSumAvx2 : &harmonicSumBaseline;
       #else
        const auto harmonicSum = &harmonicSumBaseline;
       #endif

        for (int i = 0; i < length; ++i)
        {
            // setFrequency (noteToFrequency (firstOsc * modE + (pitch + freqE) + fbE * feedback))
            const __m128 pitch = gather ([&] (int v) { return pieces[v].pitches[i]; });
            const __m128 modulator = gather ([&] (int v) { return firstOsc[v][i]; });
            const __m128 note = _mm_add_ps (_mm_add_ps (_mm_mul_ps (modulator, modE), _mm_add_ps (pitch, freqE)), _mm_mul_ps (fbE, feedback));

            alignas (16) float notes[lanes];
            _mm_store_ps (notes, note);
            __m128 hz = _mm_setr_ps (VoiceMath::noteToFrequency (notes[0]), VoiceMath::noteToFrequency (notes[1]),
                                     VoiceMath::noteToFrequency (notes[2]), VoiceMath::noteToFrequency (notes[3]));
            const auto hzDouble = toDouble (hz);
            hz = select (toFloatMask (_mm_cmpge_pd (hzDouble.low, halfRate.low), _mm_cmpge_pd (hzDouble.high, halfRate.high)),
                         halfRateFloat, hz);
            increment = _mm_mul_ps (hz, inverseRate);
            frequency = hz;

            // nextSample: the harmonics below half the rate at the phase's angle, then the slew.
            const DoubleLanes angle2 { _mm_mul_pd (_mm_add_pd (phase.low, phase.low), _mm_set1_pd (3.141592653589793)),
                                       _mm_mul_pd (_mm_add_pd (phase.high, phase.high), _mm_set1_pd (3.141592653589793)) };
            const __m128 angle = toFloat (angle2);
            const __m128 sum = harmonicSum (angle, hz, halfRateFloat);

            const DoubleLanes advanced { _mm_add_pd (phase.low, toDouble (increment).low),
                                         _mm_add_pd (phase.high, toDouble (increment).high) };
            phase = { select (_mm_cmpge_pd (advanced.low, oneDouble), _mm_sub_pd (advanced.low, oneDouble), advanced.low),
                      select (_mm_cmpge_pd (advanced.high, oneDouble), _mm_sub_pd (advanced.high, oneDouble), advanced.high) };

            // Oscillator::slewed
            const __m128 target = sum;
            const auto stepDouble = toDouble (hz);
            const __m128 maxStep = toFloat ({ _mm_mul_pd (stepDouble.low, _mm_set1_pd (0.001)), _mm_mul_pd (stepDouble.high, _mm_set1_pd (0.001)) });
            const __m128 rising = _mm_cmpgt_ps (target, previous);
            const __m128 tooFarUp = _mm_and_ps (rising, _mm_cmpgt_ps (_mm_sub_ps (target, previous), maxStep));
            const __m128 tooFarDown = _mm_andnot_ps (rising, _mm_cmpgt_ps (_mm_sub_ps (previous, target), maxStep));
            previous = select (tooFarUp, _mm_add_ps (previous, maxStep), select (tooFarDown, _mm_sub_ps (previous, maxStep), target));

            feedback = previous;
            _mm_store_ps (outputs[i], feedback);
        }

        float* const sources[lanes] = { pieces[0].sources, pieces[1].sources, pieces[2].sources, pieces[3].sources };
        storeVoiceRuns (reinterpret_cast<const __m128*> (outputs), sources, length);

        alignas (16) double phases[lanes];
        _mm_store_pd (phases, phase.low);
        _mm_store_pd (phases + 2, phase.high);

        for (int v = 0; v < lanes; ++v)
        {
            auto& oscillator = *oscillators[v];
            oscillator.phase = phases[v];
            oscillator.phaseIncrement = lane (increment, v);
            oscillator.frequency = lane (frequency, v);
            oscillator.lastOutput = lane (previous, v);
            states[v].feedback = lane (feedback, v);
        }
    }

    template <int modeNumber, bool triangleLfo, bool clickLayer>
    static void render (Voices voices, float* const (&lefts)[lanes], float* const (&rights)[lanes], int count) noexcept
    {
        for (auto* voice : voices)
            voice->lowerActivityLevel (count);

        auto control = startControl (voices);
        DrumVoice::SourceState sources[lanes];

        for (int v = 0; v < lanes; ++v)
            sources[v] = { -1.0f, 0.0f, voices[v]->feedbackSample };

        // Each piece goes all the way through: the effects chain and the delay take their
        // settings once per call in DrumVoice::render too, and keep their state from piece to
        // piece, so the bits are the same and the working arrays stay small.
        VoicePiece pieces[lanes];
        alignas (16) __m128 mono[VoicePiece::size], left[VoicePiece::size], right[VoicePiece::size];
        auto effects = startEffects (voices);
        auto echoes = startDelay (voices);

        for (int start = 0; start < count; start += VoicePiece::size)
        {
            const int length = count - start < VoicePiece::size ? count - start : VoicePiece::size;

            controlPass<triangleLfo> (control, pieces, length);

            if constexpr (modeNumber == 4)
                feedbackSources (voices, sources, pieces, length);
            else
                for (int v = 0; v < lanes; ++v)
                    voices[v]->template sourcePass<modeNumber> (sources[v], pieces[v], length);

            for (int v = 0; v < lanes; ++v)
                voices[v]->template layerAndDesignPass<modeNumber, clickLayer> (pieces[v], length);

            filterPass (voices, pieces, mono, length);
            effectsPass (effects, mono, length);
            delayPass (echoes, mono, left, right, length);

            float* const leftRuns[lanes] = { lefts[0] + start, lefts[1] + start, lefts[2] + start, lefts[3] + start };
            float* const rightRuns[lanes] = { rights[0] + start, rights[1] + start, rights[2] + start, rights[3] + start };
            storeVoiceRuns (left, leftRuns, length);
            storeVoiceRuns (right, rightRuns, length);
        }

        finishControl (voices, control, count);
        finishEffects (voices, effects);
        finishDelay (voices, echoes);

        for (int v = 0; v < lanes; ++v)
            voices[v]->feedbackSample = sources[v].feedback;

        for (int v = 0; v < lanes; ++v)
            voices[v]->silenceIfNotFinite (lefts[v], rights[v], count);
    }
};

#endif

//==============================================================================
bool VoiceQuad::canRenderTogether (DrumVoice* const (&voices)[numVoices]) noexcept
{
   #if QUORVELLE_HAS_SSE2
    const auto& first = *voices[0];

    for (const auto* voice : voices)
    {
        if (! (voice->rendererChoice() == first.rendererChoice())
            || voice->fx.folds() != first.fx.folds()
            || voice->fx.distorts() != first.fx.distorts()
            || voice->fx.reduces() != first.fx.reduces())
            return false;
    }

    return true;
   #else
    (void) voices;
    return false;
   #endif
}

void VoiceQuad::render (DrumVoice* const (&voices)[numVoices], float* const (&lefts)[numVoices],
                        float* const (&rights)[numVoices], int count) noexcept
{
   #if QUORVELLE_HAS_SSE2
    if (count > DrumVoice::maxRenderSamples)
        return;

    using Renderer = void (*) (DrumVoice* const (&)[numVoices], float* const (&)[numVoices], float* const (&)[numVoices], int);

    // One set of passes per mode, LFO shape and click switch, as DrumVoice::render has.
    static constexpr Renderer renderers[6][2][2] = {
        { { &Passes::render<0, false, false>, &Passes::render<0, false, true> },
          { &Passes::render<0, true, false>, &Passes::render<0, true, true> } },
        { { &Passes::render<1, false, false>, &Passes::render<1, false, true> },
          { &Passes::render<1, true, false>, &Passes::render<1, true, true> } },
        { { &Passes::render<2, false, false>, &Passes::render<2, false, true> },
          { &Passes::render<2, true, false>, &Passes::render<2, true, true> } },
        { { &Passes::render<3, false, false>, &Passes::render<3, false, true> },
          { &Passes::render<3, true, false>, &Passes::render<3, true, true> } },
        { { &Passes::render<4, false, false>, &Passes::render<4, false, true> },
          { &Passes::render<4, true, false>, &Passes::render<4, true, true> } },
        { { &Passes::render<5, false, false>, &Passes::render<5, false, true> },
          { &Passes::render<5, true, false>, &Passes::render<5, true, true> } },
    };

    const auto choice = voices[0]->rendererChoice();
    renderers[choice.mode][choice.triangleLfo][choice.clickLayer] (voices, lefts, rights, count);
   #else
    (void) voices;
    (void) lefts;
    (void) rights;
    (void) count;
   #endif
}
