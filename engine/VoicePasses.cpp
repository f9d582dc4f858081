/*
 * Renders n drum voices side by side, one lane per voice, in pieces of at most VoicePiece::size
 * samples. Each piece runs all the way through before the next: the control pass fills pitches,
 * levels, noise, clicks, fundamentals and brightnesses, then the source pass, the layer and design
 * pass, the tone filters with their guard, the effects, the output gain and the stereo echoes. The
 * filters, envelopes, LFO, noise, effects and echoes are gathered from the voices into lane
 * vectors once per call and stored back after the last piece. Mode, LFO shape and click switch
 * pick one instantiation of the passes from a table. Voices may share a call only where
 * canRenderTogether finds their renderer choice and effect switches equal.
 */
#include "engine/VoicePasses.h"

#include "engine/HarmonicSums.h"
#include "engine/VoicePiece.h"
#include "engine/ParameterCurves.h"
#include "engine/VoiceMath.h"

#include <cmath>
#include <type_traits>

// Every pass of a render, as static members over n lanes; for n of 1 Float is a plain float, so
// LaneArray and LaneInput use the voice's arrays in place.
template <int n>
struct VoicePasses<n>::Passes
{
    using L = Lanes<n>;
    using Float = typename L::Float;
    using Double = typename L::Double;
    // The most samples one piece holds; every staged array here is this long, so a piece's length
    // must never exceed it.
    static constexpr int pieceSize = VoicePiece::size;

    //==============================================================================
    /** Pointers to the same member of each voice, as the parts' groups take them. */
    template <typename T>
    struct Each
    {
        // Index v belongs to voices[v].
        T* of[n];
    };

    // The address of the same member in each voice; the parts' groups gather from these addresses
    // and store back to them.
    template <typename T, typename Part>
    static Each<Part> each (Voices voices, Part T::*member) noexcept
    {
        Each<Part> parts;

        for (int v = 0; v < n; ++v)
            parts.of[v] = &(voices[v]->*member);

        return parts;
    }

    // One float per voice packed into a vector, lane v from get (v); doubleLanes does the same for
    // doubles.
    template <typename Get>
    static Float lanes (Get&& get) noexcept
    {
        return L::template gather<float> (get);
    }

    template <typename Get>
    static Double doubleLanes (Get&& get) noexcept
    {
        return L::template gather<double> (get);
    }

    /** Where a pass writes a per-sample value of every voice into one array of each voice: for
        one voice straight into its array; for several, into one vector per sample, spread over
        the voices' arrays by finish. */
    struct LaneArray
    {
        explicit LaneArray (const Each<float>& arrays) noexcept
        {
            for (int v = 0; v < n; ++v)
                perVoice[v] = arrays.of[v];

            if constexpr (n == 1)
                samples = perVoice[0];
            else
                samples = staged;
        }

        // Not copyable: for several voices samples points into this object's own staged array,
        // which a copy would go on pointing at.
        LaneArray (const LaneArray&) = delete;

        // Must follow the pass that wrote length samples: for several voices the voices' arrays
        // hold none of them until then. Samples move four at a time through storeFour, the
        // remainder one by one.
        void finish (int length) noexcept
        {
            if constexpr (n > 1)
            {
                int i = 0;

                for (; i + 4 <= length; i += 4)
                    L::storeFour (perVoice, i, staged + i);

                for (; i < length; ++i)
                    L::store (perVoice, i, staged[i]);
            }
        }

        Float* samples;
        float* perVoice[n];
        // For one voice a single unused element, so the one-voice pass carries no piece-sized
        // buffer.
        Float staged[n == 1 ? 1 : pieceSize];
    };

    /** The values of one array of each voice, as one vector per sample (for one voice, its array). */
    struct LaneInput
    {
        // For several voices the arrays are copied here, so it must be built after they are filled
        // and sees no later writes to them; for one voice it reads the array in place.
        LaneInput (const Each<float>& arrays, int length) noexcept
        {
            if constexpr (n == 1)
            {
                samples = arrays.of[0];
            }
            else
            {
                const float* perVoice[n];

                for (int v = 0; v < n; ++v)
                    perVoice[v] = arrays.of[v];

                int i = 0;

                for (; i + 4 <= length; i += 4)
                    L::loadFour (perVoice, i, staged + i);

                for (; i < length; ++i)
                    staged[i] = L::load (perVoice, i);

                samples = staged;
            }
        }

        // Not copyable, for the same reason as LaneArray.
        LaneInput (const LaneInput&) = delete;

        const Float& operator[] (int i) const noexcept { return samples[i]; }

        const Float* samples;
        Float staged[n == 1 ? 1 : pieceSize];
    };

    /** The same array of every voice's piece. */
    static Each<float> ofPieces (VoicePiece (&pieces)[n], float (VoicePiece::*array)[pieceSize]) noexcept
    {
        // The first element of the chosen array in each voice's piece, as LaneArray and LaneInput
        // take them.
        Each<float> arrays;

        for (int v = 0; v < n; ++v)
            arrays.of[v] = pieces[v].*array;

        return arrays;
    }

    /** Where a lane's input differs from the one its value was last computed from, recomputes
        that lane's value as compute (input) and remembers the input; the other lanes keep theirs.
        The powers behind these values cost more than the test that skips them. */
    template <typename Compute>
    static void recomputeWhereMoved (const Float& input, Float& cachedInput, Float& value, Compute&& compute) noexcept
    {
        // A NaN input never equals its cache, so a NaN lane is recomputed on every sample.
        const auto moved = input != cachedInput;

        // compute runs over all lanes once any has moved; select then keeps each unmoved lane's
        // old value bit for bit.
        if (anyLane (moved))
        {
            cachedInput = select (moved, input, cachedInput);
            value = select (moved, compute (input), value);
        }
    }

    // The lane form of VoiceMath::clampUnit, with the same comparisons; a NaN lane passes through
    // unchanged.
    static Float clampUnit (const Float& x) noexcept
    {
        return select (x < Float (0.0f), Float (0.0f), select (x > Float (1.0f), Float (1.0f), x));
    }

    //==============================================================================
    /** What a render call takes from each voice's settings, once. */
    struct Settings
    {
        Float sweepSign, range, levelScale, intensityBase, lfoToFilter;
        // The pitch terms are doubles so that the control pass forms the pitch sum in double and
        // rounds it to float once.
        Double depth, pitchBase, shPitch;

        explicit Settings (Voices voices) noexcept
        {
            // Fixed for the whole call: only the audio thread writes these fields.
            sweepSign = lanes ([&] (int v) { return voices[v]->sweepUp ? 1.0f : -1.0f; }); // 1 - s rising, s - 1 falling
            range = lanes ([&] (int v) { return voices[v]->sweepRange; });
            depth = doubleLanes ([&] (int v) { return (double) voices[v]->lfoDepth; });
            pitchBase = doubleLanes ([&] (int v)
            {
                const auto& voice = *voices[v];
                // The base note before sweep, LFO and held value: tune 0 gives 0.2 × 123 = 24.6,
                // tune 0.5 gives 0.6 × 123 = 73.8, tune 1 gives 123, plus the note offset and the
                // bend, each times its amount.
                return ((double) voice.tune * 0.8 + 0.2) * 123.0 + (double) (voice.notePitchAmount * voice.noteOffset)
                       + (double) (voice.pitchBendRange * voice.pitchBend);
            });
            // The held value times 24 notes times its matrix amount; read once per call, so a new
            // held value reaches the pitch at the next call.
            shPitch = doubleLanes ([&] (int v) { return (double) (voices[v]->activeShValue() * 24.0f * voices[v]->matrixShPitch); });
            levelScale = lanes ([&] (int v)
            {
                const auto& voice = *voices[v];
                // Blends the velocity curve (10^(2 v) - 1) / 99 with velocityAmount by
                // noteVelocityAmount: at 1 only the note's velocity counts, at 0 only
                // velocityAmount. Velocity 0.5 gives (10 - 1) / 99, about 0.091.
                return exponentialCurve (voice.velocity, 10.0f, 2.0f, oneOver99) * voice.noteVelocityAmount
                       + (1.0f - voice.noteVelocityAmount) * voice.velocityAmount;
            });
            // The filter intensity before the LFO; the control pass adds the LFO term and clamps
            // the sum to 0 to 1.
            intensityBase = lanes ([&] (int v) { return voices[v]->activeShValue() * voices[v]->matrixShFilter + voices[v]->width; });
            lfoToFilter = lanes ([&] (int v) { return voices[v]->matrixLfoFilter; });
        }
    };

    /** The control pass's running state across the pieces of one call. The caches start outside
        what their inputs can be, so the first sample computes them all. */
    struct Control
    {
        DecayEnvelope::Group<n> sweep, amplitude, clicker;
        LcgNoise::Group<n> noise;
        BiquadSection<Float> smoother;
        // The increment is fixed for the call and never stored back; only the phase is.
        Double lfoPhase, lfoIncrement;
        Float lfoOut;
        // Starts at 0 on every call and reaches the voice only through the display value.
        Float lfoSmoothed = Float (0.0f);
        Float cachedPitch = Float (-1.0f), f0 = Float (0.0f);
        Float cachedIntensity = Float (-1.0f), brightness = Float (0.0f);

        explicit Control (Voices voices) noexcept
            : sweep (each (voices, &DrumVoice::sweepEnv).of),
              amplitude (each (voices, &DrumVoice::ampEnv).of),
              clicker (each (voices, &DrumVoice::clickEnv).of),
              noise (each (voices, &DrumVoice::noise).of),
              smoother (BiquadSection<Float>::template gather<n> (each (voices, &DrumVoice::lfoSmoother).of)),
              lfoPhase (doubleLanes ([&] (int v) { return voices[v]->lfo.phase; })),
              lfoIncrement (doubleLanes ([&] (int v) { return (double) voices[v]->lfo.phaseIncrement; })),
              lfoOut (lanes ([&] (int v) { return voices[v]->lfoValue; }))
        {
        }

        void storeTo (Voices voices, int count) const noexcept
        {
            sweep.storeTo (each (voices, &DrumVoice::sweepEnv).of);
            amplitude.storeTo (each (voices, &DrumVoice::ampEnv).of);
            clicker.storeTo (each (voices, &DrumVoice::clickEnv).of);
            noise.storeTo (each (voices, &DrumVoice::noise).of);
            smoother.template storeMemoryTo<n> (each (voices, &DrumVoice::lfoSmoother).of);
            L::template scatter<double> (lfoPhase, [&] (int v, double x) { voices[v]->lfo.phase = x; });

            if (count > 0)
            {
                L::template scatter<float> (lfoOut, [&] (int v, float x) { voices[v]->lfoValue = x; });
                L::template scatter<float> (lfoSmoothed, [&] (int v, float x) { voices[v]->lfoDisplayValue.store (x, std::memory_order_relaxed); });
            }
        }
    };

    /** The control values of every sample of a piece: envelopes, LFO, pitch, level, noise. */
    template <bool triangleLfo>
    static void controlPass (const Settings& settings, Control& c, VoicePiece (&pieces)[n], int length) noexcept
    {
        LaneArray pitches (ofPieces (pieces, &VoicePiece::pitches)), levels (ofPieces (pieces, &VoicePiece::levels));
        LaneArray noises (ofPieces (pieces, &VoicePiece::noises)), clicks (ofPieces (pieces, &VoicePiece::clicks));
        LaneArray fundamentals (ofPieces (pieces, &VoicePiece::fundamentals));
        LaneArray brightnesses (ofPieces (pieces, &VoicePiece::brightnesses));

        // Working copies, one per value, so that the compiler may keep them in registers across
        // the loop (one copy of the whole Control measured 1 to 2 % slower in mono).
        auto sweep = c.sweep;
        auto amplitude = c.amplitude;
        auto clicker = c.clicker;
        auto noise = c.noise;
        auto smoother = c.smoother;
        Double lfoPhase = c.lfoPhase;
        Float lfoOut = c.lfoOut, lfoSmoothed = c.lfoSmoothed;
        Float cachedPitch = c.cachedPitch, f0 = c.f0, cachedIntensity = c.cachedIntensity, brightness = c.brightness;

        // Each sample advances the sweep, LFO, amplitude, click and noise exactly once, whatever
        // the mode uses, so their state after a call depends only on count.
        for (int i = 0; i < length; ++i)
        {
            // Where the envelope's output is 1 the term is 0 and the sweep leaves the pitch alone;
            // range turns the term into notes.
            const Float sweepTerm = settings.sweepSign * (Float (1.0f) - sweep.step());

            const Double position = lfoPhase;
            Float triangle (0.0f);

            // From the phase before this sample's step: 0 gives 0, 0.5 gives 1, and 0.75 gives
            // (0.75 - 1) × -2 = 0.5, falling back to 0 at 1.
            if constexpr (triangleLfo)
                triangle = narrow (select (position < Double (0.5), position * Double (2.0), (position - Double (1.0)) * Double (-2.0)));

            // The phases wrap rarely; the wrap stays off the path from one sample to the next.
            lfoPhase = position + c.lfoIncrement;
            // One subtraction keeps the phase in 0 to 1 while it starts there and the increment
            // stays below 1.
            const auto wraps = lfoPhase >= Double (1.0);

            if (anyLane (wraps))
                lfoPhase = select (wraps, lfoPhase - Double (1.0), lfoPhase);

            if constexpr (triangleLfo)
                lfoOut = Float (2.0f) * triangle - Float (1.0f);
            else
                lfoOut = select (floatMask (position < Double (0.5)), Float (-1.0f), Float (1.0f));

            // Only the display value takes the smoothed LFO; the pitch and the filter take the raw
            // lfoOut.
            lfoSmoothed = smoother.processSample (lfoOut);

            // An LFO depth of 1 swings the pitch by 20.5 notes either way.
            Float pitch = narrow (settings.pitchBase + widen (sweepTerm * settings.range)
                                  + widen (lfoOut) * Double (20.5) * settings.depth + settings.shPitch);
            // Clamped to MIDI notes 0 to 127, which the caches' start of -1 lies outside; a NaN
            // passes both tests.
            pitch = select (pitch < Float (0.0f), Float (0.0f), select (pitch > Float (127.0f), Float (127.0f), pitch));

            const Float amp = amplitude.step();
            clicks.samples[i] = clicker.step();
            levels.samples[i] = amp * settings.levelScale;
            noises.samples[i] = noise.next();

            // The exp2 is skipped on every sample whose clamped pitch equals the last, as on a
            // held note with no sweep or LFO movement.
            recomputeWhereMoved (pitch, cachedPitch, f0, [] (const Float& p) { return VoiceMath::noteToFrequency (p); });

            const Float intensity = clampUnit (settings.intensityBase + lfoOut * settings.lfoToFilter);
            recomputeWhereMoved (intensity, cachedIntensity, brightness, [] (const Float& x) { return VoiceMath::brightness (x); });

            pitches.samples[i] = pitch;
            fundamentals.samples[i] = f0;
            brightnesses.samples[i] = brightness;
        }

        // Copied back so that the next piece carries on where this one stopped.
        c.sweep = sweep;
        c.amplitude = amplitude;
        c.clicker = clicker;
        c.noise = noise;
        c.smoother = smoother;
        c.lfoPhase = lfoPhase;
        c.lfoOut = lfoOut;
        c.lfoSmoothed = lfoSmoothed;
        c.cachedPitch = cachedPitch;
        c.f0 = f0;
        c.cachedIntensity = cachedIntensity;
        c.brightness = brightness;

        // Only after the loop: for several voices the pieces' arrays hold none of this piece's
        // values before it.
        for (auto* array : { &pitches, &levels, &noises, &clicks, &fundamentals, &brightnesses })
            array->finish (length);
    }

    //==============================================================================
    /** The source pass's running state of one voice across the pieces of one call. */
    struct SourceState
    {
        // Per call: render builds fresh states, so the first sample of every call recomputes the
        // frequency.
        float cachedPitchC = -1.0f, frequencyC = 0.0f; // mode C's second pitch, computed when it moves
    };

    /** The sources of one voice in modes other than E: the oscillators run many samples side by
        side. */
    template <int modeNumber>
    static void sourcePass (DrumVoice& voice, SourceState& state, VoicePiece& piece, int length) noexcept
    {
        using VoiceMath::noteToFrequency;
        float* const sources = piece.sources;
        const float* const pitches = piece.pitches;
        float frequencies[pieceSize] {}, firstOsc[pieceSize];

        if constexpr (modeNumber == 0)
        {
            // The first oscillator alone, at the control pass's fundamental.
            voice.osc1.process (piece.fundamentals, sources, length);
        }
        else if constexpr (modeNumber == 1)
        {
            voice.osc1.process (piece.fundamentals, firstOsc, length);

            // Modulation in notes: an output of 0.5 with modB 12 puts the second oscillator 6
            // notes above pitch + freqB.
            for (int i = 0; i < length; ++i)
                frequencies[i] = firstOsc[i] * voice.modB + (pitches[i] + voice.freqB);

            // In place: noteToFrequency lets the frequencies be the notes' array.
            noteToFrequency (frequencies, frequencies, length);
            voice.osc2.process (frequencies, sources, length);
        }
        else if constexpr (modeNumber == 2)
        {
            voice.osc1.process (piece.fundamentals, firstOsc, length);

            // The second pitch stands still whenever the first does.
            for (int i = 0; i < length; ++i)
            {
                // An exact test; a NaN pitch never equals the cache and recomputes on every
                // sample.
                if (pitches[i] != state.cachedPitchC)
                {
                    state.cachedPitchC = pitches[i];
                    state.frequencyC = noteToFrequency (state.cachedPitchC + voice.freqC);
                }

                frequencies[i] = state.frequencyC;
            }

            voice.osc2.process (frequencies, sources, length);

            // The first oscillator joins at half level.
            for (int i = 0; i < length; ++i)
                sources[i] = firstOsc[i] * 0.5f + sources[i];
        }
        else if constexpr (modeNumber == 3)
        {
            // The level drives both pitches: an envelope-controlled pitch drop.
            for (int i = 0; i < length; ++i)
                frequencies[i] = piece.levels[i] * voice.egD + pitches[i];

            noteToFrequency (frequencies, frequencies, length);
            voice.osc1.process (frequencies, firstOsc, length);

            // The terms are summed in this order; float addition rounds by order, so reordering
            // can change the bits.
            for (int i = 0; i < length; ++i)
                frequencies[i] = (pitches[i] + voice.freqD) + piece.levels[i] * voice.egD;

            noteToFrequency (frequencies, frequencies, length);
            voice.osc2.process (frequencies, sources, length);

            for (int i = 0; i < length; ++i)
                sources[i] = firstOsc[i] + sources[i];
        }
        else
        {
            // The noise is the source itself; the layer pass adds no further noise in this mode.
            static_assert (modeNumber == 5, "mode E's sources run in lanes");

            for (int i = 0; i < length; ++i)
                sources[i] = piece.noises[i];
        }
    }

    /** Mode E's second oscillator, which hears its own previous sample: one sample after the
        other, the voices side by side. */
    struct FeedbackSources
    {
        Oscillator::Group<n> oscillator;
        Float modE, freqE, fbE, feedback;

        explicit FeedbackSources (Voices voices) noexcept
            : oscillator (each (voices, &DrumVoice::osc2).of),
              modE (lanes ([&] (int v) { return voices[v]->modE; })),
              freqE (lanes ([&] (int v) { return voices[v]->freqE; })),
              fbE (lanes ([&] (int v) { return voices[v]->fbE; })),
              feedback (lanes ([&] (int v) { return voices[v]->feedbackSample; }))
        {
        }

        void render (Voices voices, VoicePiece (&pieces)[n], int length) noexcept
        {
            // Unused for one voice, which calls harmonicSumOfOne instead.
            [[maybe_unused]] const auto sumOfFour = HarmonicSums::ofFour();
            const auto harmonicSumAt = [&] (const Oscillator::Group<n>& osc, const Float& angle) -> Float
            {
                if constexpr (n == 1)
                    return Oscillator::harmonicSumOfOne (angle, osc.frequency, osc.halfRate);
                else
                    return sumOfFour (angle, osc.frequency, osc.halfRate);
            };

            // The first oscillator hears nothing of the second, so it runs per voice over the
            // whole piece; only the second runs sample by sample.
            float firstOsc[n][pieceSize];
            Each<float> firstOscs;

            for (int v = 0; v < n; ++v)
            {
                voices[v]->osc1.process (pieces[v].fundamentals, firstOsc[v], length);
                firstOscs.of[v] = firstOsc[v];
            }

            const LaneInput modulators (firstOscs, length), pitches (ofPieces (pieces, &VoicePiece::pitches), length);
            LaneArray sources (ofPieces (pieces, &VoicePiece::sources));

            auto osc = oscillator;
            Float previous = feedback;

            for (int i = 0; i < length; ++i)
            {
                // The last output feeds back into the pitch in notes: 0.5 with fbE 12 raises it by
                // 6 notes on this sample.
                osc.setFrequency (VoiceMath::noteToFrequency (modulators[i] * modE + (pitches[i] + freqE) + fbE * previous));
                previous = osc.nextSample ([&] (const Float& angle) { return harmonicSumAt (osc, angle); });
                sources.samples[i] = previous;
            }

            oscillator = osc;
            // Carries the last sample into the next piece and, through storeTo, into the next
            // call.
            feedback = previous;
            sources.finish (length);
        }

        void storeTo (Voices voices) const noexcept
        {
            oscillator.storeTo (each (voices, &DrumVoice::osc2).of);
            L::template scatter<float> (feedback, [&] (int v, float x) { voices[v]->feedbackSample = x; });
        }

    };

    /** What the other modes have in place of mode E's second oscillator. */
    struct NoFeedbackSources
    {
        // Holds nothing: render uses feedbackSources only in mode 4.
        explicit NoFeedbackSources (Voices) noexcept {}
    };

    //==============================================================================
    /** The noise and click layers and the tone filters' designs of one voice: no sample here
        waits for another. */
    template <int modeNumber, bool clickLayer>
    static void layerAndDesignPass (DrumVoice& voice, VoicePiece& piece, int length) noexcept
    {
        constexpr bool noiseMode = modeNumber == 5;
        // The noise mode opens the filter less with level and brightness.
        constexpr float cutoffScale = noiseMode ? 2500.0f : 6000.0f;
        const float noiseLevel = voice.noiseGain;

        for (int i = 0; i < length; ++i)
        {
            const float noiseSample = piece.noises[i];
            float source = piece.sources[i];

            if constexpr (! noiseMode)
                source = source + noiseSample * noiseLevel;

            if constexpr (clickLayer)
            {
                // Times 100 and clipped to ±1, so all but the smallest noise becomes a full-scale
                // burst shaped by the click envelope: noise 0.005 gives 0.5.
                const float burst = noiseSample * 100.0f;
                source = source + (burst < -1.0f ? -1.0f : (burst > 1.0f ? 1.0f : burst)) * piece.clicks[i];
            }

            piece.sources[i] = source;

            const float level = piece.levels[i];
            // Summed in double, rounded once: brightness 1, level 1, scale 6000 and a 100 Hz
            // fundamental give 6000 + 150 + 80 = 6230 Hz; level 0.25 gives 0.5 × 0.25 × 6000 + 230
            // = 980 Hz.
            const auto cutoff = (float) ((double) (piece.brightnesses[i] * (std::sqrt (level) * level * cutoffScale))
                                         + (double) piece.fundamentals[i] * 1.5 + 80.0);
            piece.cutoffs[i] = cutoff > 18500.0f ? 18500.0f : cutoff;
        }

        // The tone filters' designs, one per sample: the cutoff moves with the level on every
        // sample, and designing them apart from the filtering lets the designs run side by side.
        for (int i = 0; i < length; ++i)
            piece.cutoffs2[i] = (float) ((double) piece.cutoffs[i] * 1.05);

        // Every sample gets its own design, written into the piece for the filter pass.
        voice.toneFilter1.designLowPasses (piece.cutoffs, piece.tone1B0, piece.tone1A1, piece.tone1A2, length);
        voice.toneFilter2.designOnePoleLowPasses (piece.cutoffs2, piece.tone2Poles, length);

        // The filters' settings say what they were last designed for; their coefficients are
        // the designs of each sample, which the filter pass takes from the piece.
        if (length > 0)
        {
            // With no samples the filters keep the cutoffs they last had.
            voice.toneFilter1.cutoffHz = piece.cutoffs[length - 1];
            voice.toneFilter2.cutoffHz = piece.cutoffs2[length - 1];
        }
    }

    //==============================================================================
    /** The tone filters (each design in force for its own sample), their guard and the output
        filter, across the pieces of one call. */
    struct Filters
    {
        BiquadSection<Float> tone, onePole, output;
        ResonanceGuard::Group<n> guard;

        explicit Filters (Voices voices) noexcept
            : tone (BiquadSection<Float>::template gather<n> (each (voices, &DrumVoice::toneFilter1).of)),
              onePole (BiquadSection<Float>::template gather<n> (each (voices, &DrumVoice::toneFilter2).of)),
              output (BiquadSection<Float>::template gather<n> (each (voices, &DrumVoice::outputFilter).of)),
              guard (each (voices, &DrumVoice::toneGuard).of)
        {
        }

        void render (VoicePiece (&pieces)[n], Float* out, int length) noexcept
        {
            // Built after the layer and design pass has filled the pieces, since for several
            // voices these copy the arrays.
            const LaneInput sources (ofPieces (pieces, &VoicePiece::sources), length);
            const LaneInput b0s (ofPieces (pieces, &VoicePiece::tone1B0), length);
            const LaneInput a1s (ofPieces (pieces, &VoicePiece::tone1A1), length);
            const LaneInput a2s (ofPieces (pieces, &VoicePiece::tone1A2), length);
            const LaneInput poles (ofPieces (pieces, &VoicePiece::tone2Poles), length);
            const LaneInput levels (ofPieces (pieces, &VoicePiece::levels), length);

            // Working copies, as in the control pass. The one-pole's zero coefficients take part
            // as they always have, so that the signs of zeros come out the same.
            auto first = tone, second = onePole, last = output;
            auto limiter = guard;
            const Float zero (0.0f);

            for (int i = 0; i < length; ++i)
            {
                const Float b0 = b0s[i];
                const Float level = levels[i];
                // This sample's design with b1 = 2 b0 and b2 = b0; the guard sees each raw output
                // with the level the voice plays it at, and what it returns is what the filter
                // keeps.
                const Float y = first.processSample (sources[i], { b0, Float (2.0f) * b0, b0, a1s[i], a2s[i] },
                                                     [&] (const Float& x, const Float& unlimited)
                                                     { return limiter.limit (x, unlimited, level); });

                const Float p = poles[i];
                // The one-pole's pole p gives b0 = 1 - p and a1 = -p; it runs without a guard.
                const Float toned = second.processSample (y, { Float (1.0f) - p, zero, zero, -p, zero },
                                                          BiquadSection<Float>::unlimited);
                // The level comes after both tone filters, so the guard sees the unscaled output
                // and takes the level apart.
                out[i] = last.processSample (toned * level);
            }

            tone = first;
            onePole = second;
            output = last;
            // Copied back so the next piece continues from them; storeTo passes only their
            // memories and the guard's state to the voices.
            guard = limiter;
        }

        void storeTo (Voices voices) const noexcept
        {
            tone.template storeMemoryTo<n> (each (voices, &DrumVoice::toneFilter1).of);
            onePole.template storeMemoryTo<n> (each (voices, &DrumVoice::toneFilter2).of);
            output.template storeMemoryTo<n> (each (voices, &DrumVoice::outputFilter).of);
            guard.storeTo (each (voices, &DrumVoice::toneGuard).of);
        }
    };

    //==============================================================================
    template <int modeNumber, bool triangleLfo, bool clickLayer>
    static void render (Voices voices, Outputs lefts, Outputs rights, int count) noexcept
    {
        for (auto* voice : voices)
            voice->lowerActivityLevel (count);

        // Each group's state is gathered here, before the first piece, and stored back after the
        // last; the source and layer passes work on the voices' own members.
        const Settings settings (voices);
        Control control (voices);
        SourceState sourceStates[n];
        // Only mode 4 gathers the second oscillator into lanes; every other mode builds an empty
        // struct.
        std::conditional_t<modeNumber == 4, FeedbackSources, NoFeedbackSources> feedbackSources (voices);
        Filters filters (voices);
        FxChain::Group<n> effects (each (voices, &DrumVoice::fx).of);
        StereoDelay::Group<n> echoes (each (voices, &DrumVoice::delay).of);
        const Float gain = lanes ([&] (int v) { return voices[v]->outputGain; });

        // Each piece goes all the way through, so that the working arrays stay small.
        VoicePiece pieces[n];
        // One vector per sample: the filters write it, the effects process it in place, then the
        // gain scales it and the echoes read it.
        Float mono[pieceSize];

        for (int start = 0; start < count; start += pieceSize)
        {
            // The last piece takes what remains; count 0 renders no piece.
            const int length = count - start < pieceSize ? count - start : pieceSize;

            // First, since every later pass reads what it writes into the pieces.
            controlPass<triangleLfo> (settings, control, pieces, length);

            if constexpr (modeNumber == 4)
                feedbackSources.render (voices, pieces, length);
            else
                for (int v = 0; v < n; ++v)
                    sourcePass<modeNumber> (*voices[v], sourceStates[v], pieces[v], length);

            // After the sources, whose output it mixes with noise and clicks in place.
            for (int v = 0; v < n; ++v)
                layerAndDesignPass<modeNumber, clickLayer> (*voices[v], pieces[v], length);

            filters.render (pieces, mono, length);
            effects.process (mono, length);

            for (int i = 0; i < length; ++i)
                mono[i] = mono[i] * gain;

            Each<float> leftRuns, rightRuns;

            for (int v = 0; v < n; ++v)
            {
                leftRuns.of[v] = lefts[v] + start;
                rightRuns.of[v] = rights[v] + start;
            }

            // For one voice the echoes write straight into the outputs at start; for several they
            // go through staging and finish.
            LaneArray left (leftRuns), right (rightRuns);
            echoes.process (mono, left.samples, right.samples, length);
            left.finish (length);
            right.finish (length);
        }

        // count is passed so that a call of no samples leaves the LFO's stored value and display
        // value as they were.
        control.storeTo (voices, count);

        if constexpr (modeNumber == 4)
            feedbackSources.storeTo (voices);

        filters.storeTo (voices);
        effects.storeTo (each (voices, &DrumVoice::fx).of);
        echoes.storeTo (each (voices, &DrumVoice::delay).of);

        // After all state has been stored back, each voice's whole output of this call is checked.
        for (int v = 0; v < n; ++v)
            voices[v]->silenceIfNotFinite (lefts[v], rights[v], count);
    }

};

// Compares each voice with voices[0]: the same renderer choice, which picks one render
// instantiation for all, and the same fold, distortion and reduction switches.
template <int n>
bool VoicePasses<n>::canRenderTogether (Voices voices) noexcept
{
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
}

template <int n>
void VoicePasses<n>::render (Voices voices, Outputs lefts, Outputs rights, int count) noexcept
{
    // A count above DrumVoice::maxRenderSamples renders nothing: no glide advances and the outputs
    // stay as they were.
    if (count > DrumVoice::maxRenderSamples)
        return;

    // Before dispatch, so every renderer sees the glides already moved by count.
    for (auto* voice : voices)
        voice->advanceGlides (count);

    // One set of passes per mode, LFO shape and click switch, so that no per-sample loop
    // carries a branch on settings that cannot change while it runs.
    using Renderer = void (*) (Voices, Outputs, Outputs, int);
    // Indexed [mode][triangleLfo][clickLayer]; mode runs 0 to 5.
    static constexpr Renderer renderers[6][2][2] = {
        { { &Passes::template render<0, false, false>, &Passes::template render<0, false, true> },
          { &Passes::template render<0, true, false>, &Passes::template render<0, true, true> } },
        { { &Passes::template render<1, false, false>, &Passes::template render<1, false, true> },
          { &Passes::template render<1, true, false>, &Passes::template render<1, true, true> } },
        { { &Passes::template render<2, false, false>, &Passes::template render<2, false, true> },
          { &Passes::template render<2, true, false>, &Passes::template render<2, true, true> } },
        { { &Passes::template render<3, false, false>, &Passes::template render<3, false, true> },
          { &Passes::template render<3, true, false>, &Passes::template render<3, true, true> } },
        { { &Passes::template render<4, false, false>, &Passes::template render<4, false, true> },
          { &Passes::template render<4, true, false>, &Passes::template render<4, true, true> } },
        { { &Passes::template render<5, false, false>, &Passes::template render<5, false, true> },
          { &Passes::template render<5, true, false>, &Passes::template render<5, true, true> } },
    };

    // The first voice's choice renders every voice, as canRenderTogether requires them to share
    // it.
    const auto choice = voices[0]->rendererChoice();
    renderers[choice.mode][choice.triangleLfo][choice.clickLayer] (voices, lefts, rights, count);
}

// The passes are instantiated only here: for one lane and, where four-lane vectors exist, for
// four.
template class VoicePasses<1>;
#if QUORVELLE_HAS_FOUR_LANES
template class VoicePasses<4>;
#endif
