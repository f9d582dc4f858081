/*
 * Tests DrumVoice by driving it the way the processor does. Helpers prepare a voice at the
 * internal rate, apply normalised parameter values, render in 64-sample chunks and measure the
 * left channel by zero crossings, sample-difference energy, a single-bin Hann-windowed correlation
 * or RMS. Most tests also read the voice's public fields (envelopes, filters, LFO, delay, guard,
 * raw parameters) to check mappings, note-on arithmetic, per-mode sound, glides and the runaway
 * guard. Every test builds its own voices, so only the constants and index names at the top are
 * shared.
 */
#include "engine/DrumVoice.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Every sample count below is derived from this rate. For example, rate / 4 is a quarter second
// and rate / 40 is 25 ms.
constexpr int rate = internalSampleRate;
// Block size for renderLeft and the stress test; the glide bounds allow one chunk of slack because
// progress is only checked between chunks.
constexpr int chunk = 64;

// Parameter indices passed to setParameter and moveParameter. Only the indices these tests use are
// named, each with an explicit value, so the order of the list does not matter.
enum Index
{
    Mode = 0, Tune = 1, Decay = 2, Width = 3, SweepSpeed = 4, SweepRange = 5, SweepDirection = 6,
    LfoSpeed = 7, LfoDepth = 8, LfoWaveform = 9, SampleAndHold = 10, Output = 11, Velocity = 12,
    NotePitch = 14, XFreqC = 17, XEgD = 19, MatrixShDecay = 24, MatrixLfoDecay = 27, Lfo10x = 28, NoiseMix = 29,
    MatrixShPitch = 25, PitchBend = 30, FxRedux = 38, FxHiPass = 39, FxLow = 40, DelayLeft = 42, DelayHigh = 45,
    DelayMix = 46, DelaySync = 47, RetriggerLfo = 49, ClickMode = 50
};

// One normalised value for one parameter index, applied through setParameter.
struct Setting
{
    int index;
    double value;
};

/** A voice as the processor runs it: at the internal rate, then given the settings. */
std::unique_ptr<DrumVoice> makeVoice (std::initializer_list<Setting> settings, int voiceNumber = 1)
{
    // The voice number is passed through to the constructor; the sample-and-hold test expects each
    // voice number to draw its own first value.
    auto voice = std::make_unique<DrumVoice> (voiceNumber);
    // Preparing comes before the settings, so rate-dependent mappings such as the redux ratio and
    // the delay length are computed for the internal rate.
    voice->prepare (rate);

    // Settings are applied in list order, so a repeated index ends at its last value.
    for (const auto& s : settings)
        voice->setParameter (s.index, s.value);

    return voice;
}

/** An audible voice: every other parameter at 0, but full fixed velocity, the longest decay,
    +6 dB, a hard attack and no rate reduction. */
std::unique_ptr<DrumVoice> makeAudibleVoice (std::initializer_list<Setting> extra, int voiceNumber = 1)
{
    // The base settings go first and the extras after them, so a caller can override any of them,
    // for example ClickMode or Tune.
    auto voice = makeVoice ({ { Velocity, 1.0 }, { Decay, 1.0 }, { Output, 1.0 }, { ClickMode, 1.0 },
                              { FxRedux, 1.0 } },
                            voiceNumber);

    for (const auto& s : extra)
        voice->setParameter (s.index, s.value);

    return voice;
}

/** Renders in the processor's chunks and returns the left channel. */
std::vector<float> renderLeft (DrumVoice& voice, int samples)
{
    // Only the left channel is kept; the right buffer is scratch that each chunk overwrites.
    std::vector<float> out ((size_t) samples);
    float right[chunk];

    // The final chunk may be short: 100 samples render as 64 then 36. A count of 0 renders
    // nothing, which the decay cases rely on when no samples are wanted before the note.
    for (int start = 0; start < samples; start += chunk)
        voice.render (out.data() + start, right, std::min (chunk, samples - start));

    return out;
}

/** Frequency from the rising zero crossings (linearly interpolated) in [start, end). */
double measuredFrequency (const std::vector<float>& signal, int start, int end)
{
    // Positions of the first and last rising crossings; only their span and the count are needed.
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (int i = start + 1; i < end; ++i)
    {
        const double a = signal[(size_t) i - 1], b = signal[(size_t) i];

        if (a < 0.0 && b >= 0.0)
        {
            // Interpolates where the line from a to b hits zero. With a = -0.2 and b = 0.6 the
            // crossing lies a quarter of the way in, at (i - 1) + 0.25.
            const double position = (i - 1) + a / (a - b);

            if (crossings == 0)
                first = position;

            last = position;
            ++crossings;
        }
    }

    // n crossings mark n - 1 whole periods between the first and the last. For example, 11
    // crossings spanning 1000 samples give 10 × rate / 1000. Fewer than two crossings return 0.
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

/** Mean square of the sample-to-sample difference: large for noise, tiny for a low tone. */
double roughness (const std::vector<float>& signal, int start, int end)
{
    // Summing the squared differences between neighbouring samples weights fast changes heavily,
    // which is why the click test uses it to tell noise from a low tone.
    double sum = 0.0;

    for (int i = start + 1; i < end; ++i)
    {
        const double d = signal[(size_t) i] - signal[(size_t) i - 1];
        sum += d * d;
    }

    // Divides by the number of differences, so the range must hold at least two samples.
    return sum / (end - start - 1);
}

/** Amplitude of the component at hz in [start, start + length), Hann-windowed. */
double componentLevel (const std::vector<float>& signal, int start, int length, double hz)
{
    // Angular step per sample for the frequency being probed.
    const double w = 2.0 * pi * hz / rate;
    double re = 0.0, im = 0.0, windowSum = 0.0;

    for (int i = 0; i < length; ++i)
    {
        // Hann window, zero at both ends, so the block edges add little leakage. The length must
        // exceed 1.
        const double window = 0.5 - 0.5 * std::cos (2.0 * pi * i / (length - 1));
        const double x = signal[(size_t) (start + i)] * window;
        re += x * std::cos (w * i);
        im -= x * std::sin (w * i);
        windowSum += window;
    }

    // Doubling and dividing by the window sum scales the correlation to a peak amplitude: a
    // sinusoid of amplitude A at exactly hz reads as about A.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

double rms (const std::vector<float>& signal)
{
    double sum = 0.0;

    for (auto s : signal)
        sum += (double) s * s;

    // Root mean square over the whole vector; the tests compare these values between modes, output
    // levels and before and after a note.
    return std::sqrt (sum / (double) signal.size());
}

double noteFrequency (double note)
{
    // Converts a note number to Hz with note 69 at 440 Hz. Note 81 gives 880 Hz, and fractional
    // notes such as 73.8 are allowed.
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}
} // namespace

//==============================================================================
TEST (DrumVoice, ConstructionAloneGivesEveryParameterItsValueAtZero)
{
    // Built without calling prepare, so the expected values are what construction alone leaves:
    // 48000 Hz and each parameter mapped from 0.
    const DrumVoice voice (1);

    struct Case
    {
        const char* field;
        double actual;
        double expected;
    };

    const Case cases[] = {
        { "sampleRate", (double) voice.sampleRate, 48000.0 },
        { "outputGain (-60 dB)", voice.outputGain, 0.001 },
        { "noiseGain (-60 dB)", voice.noiseGain, 0.001 },
        { "lfoSpeedHz", voice.lfoSpeedHz, 0.1 },
        { "lfo frequency", voice.lfo.frequency, 0.1 },
        { "lfoMultiplier", voice.lfoMultiplier, 1.0 },
        { "freqB (half of 19.8)", voice.freqB, 9.9 },
        { "modB (half of 37.92)", voice.modB, 18.96 },
        { "freqC (half of 19.8)", voice.freqC, 9.9 },
        { "freqD (half of 6.528)", voice.freqD, 3.264 },
        { "egD (half of 21.6)", voice.egD, 10.8 },
        { "freqE (half of 18.88)", voice.freqE, 9.44 },
        { "modE (half of 27)", voice.modE, 13.5 },
        { "fbE (half of 33.55)", voice.fbE, 16.775 },
        { "sweep time (SweepSpeed 0)", voice.sweepEnv.timeMs, 190.0 },
        { "amplitude time (Decay 0)", voice.ampEnv.timeMs, 70.0 },
        { "click time", voice.clickEnv.timeMs, 10.0 },
        { "sweepUp", (double) voice.sweepUp, 1.0 },
        { "lfoTriangle", (double) voice.lfoTriangle, 0.0 },
        { "click envelope soft", (double) voice.clickEnv.soft, 0.0 },
        { "amplitude envelope soft", (double) voice.ampEnv.soft, 1.0 },
        { "sweep envelope soft", (double) voice.sweepEnv.soft, 1.0 },
        { "noteOffset before any note", voice.noteOffset, 20.0 },
        { "activityLevel", voice.activityLevel.load(), 0.0 },
        { "lfoDisplayValue", voice.lfoDisplayValue.load(), 0.0 },
    };

    // The tolerance is relative to the expected value but never below 1e-6, so small expected
    // values such as 0.001 still get a usable bound.
    for (const auto& c : cases)
        EXPECT_NEAR (c.actual, c.expected, 1.0e-6 * std::max (1.0, std::abs (c.expected))) << c.field;
}

TEST (DrumVoice, FourVoicesDrawTheirOwnFirstSampleAndHoldValues)
{
    // One expected first draw per voice number 1 to 4. The differing values show that each voice
    // seeds its sample and hold from its own number.
    const float expected[] = { -0.97886318f, -0.957726359f, -0.936589599f, -0.915452778f };

    for (int number = 1; number <= 4; ++number)
    {
        DrumVoice voice (number);
        // noteOn is called on an unprepared voice, because the draw at note-on is all this test
        // checks.
        voice.noteOn (60, 1.0f);
        EXPECT_FLOAT_EQ (voice.shValue, expected[number - 1]) << "voice " << number;
    }
}

TEST (DrumVoice, SetParameterFollowsTheEdgesOfEachMapping)
{
    struct Case
    {
        const char* what;
        int index;
        double value;
        // Reads the field under test from a const voice, so one table covers fields of different
        // types; bools compare as 0 or 1.
        std::function<double (const DrumVoice&)> field;
        double expected;
    };

    const Case cases[] = {
        { "SweepSpeed 0 gives 190 ms", SweepSpeed, 0.0, [] (auto& v) { return v.sweepEnv.timeMs; }, 190.0 },
        { "SweepSpeed 1 gives 4740 ms", SweepSpeed, 1.0, [] (auto& v) { return v.sweepEnv.timeMs; }, 4740.0 },
        { "SweepRange 1 gives 44.5 semitones", SweepRange, 1.0, [] (auto& v) { return v.sweepRange; }, 44.5 },
        { "SweepDirection 0.5 falls", SweepDirection, 0.5, [] (auto& v) { return v.sweepUp; }, 0.0 },
        { "LfoDepth 1 is full depth", LfoDepth, 1.0, [] (auto& v) { return v.lfoDepth; }, 1.0 },
        { "Lfo10x at exactly 0.5 keeps one times", Lfo10x, 0.5, [] (auto& v) { return v.lfoMultiplier; }, 1.0 },
        { "RetriggerLfo 0.25 retriggers", RetriggerLfo, 0.25, [] (auto& v) { return v.retriggerLfo; }, 1.0 },
        { "ClickMode exactly 0.5 is hard", ClickMode, 0.5, [] (auto& v) { return v.ampEnv.soft || v.sweepEnv.soft; }, 0.0 },
        { "Output 1 is +6 dB", Output, 1.0, [] (auto& v) { return v.outputGain; }, 1.99526231 },
        { "FxRedux 1 at 192 kHz does not reduce", FxRedux, 1.0, [] (auto& v) { return v.fx.reduxRatio; }, 1.0 },
        { "an index above 50 changes nothing", numParameters, 1.0, [] (auto& v) { return v.outputGain; }, 0.001 },
        { "a negative index changes nothing", -1, 1.0, [] (auto& v) { return v.outputGain; }, 0.001 },
    };

    for (const auto& c : cases)
    {
        // A fresh voice per case keeps one case's setting from leaking into the next. The
        // out-of-range cases (numParameters and -1) must leave outputGain at its zero mapping of
        // 0.001.
        auto voice = makeVoice ({});
        voice->setParameter (c.index, c.value);
        EXPECT_NEAR (c.field (*voice), c.expected, 1.0e-5 * std::max (1.0, std::abs (c.expected))) << c.what;
    }
}

TEST (DrumVoice, LfoSpeedOneWithTenTimesAsksForFiveHundredHertz)
{
    // Top LFO speed combined with the ten-times switch; the expected 500 Hz is the rate that the
    // LFO tests below build on.
    auto voice = makeVoice ({ { LfoSpeed, 1.0 }, { Lfo10x, 1.0 } });
    EXPECT_FLOAT_EQ (voice->lfo.frequency, 500.0f);
}

TEST (DrumVoice, PrepareReappliesStoredValuesForTheNewRate)
{
    // Left unprepared, so it runs at its construction rate of 48000 Hz until prepare is called.
    DrumVoice voice (1);
    voice.setParameter (FxRedux, 1.0);
    voice.setParameter (DelayLeft, 1.0);
    EXPECT_FLOAT_EQ (voice.fx.reduxRatio, 4.0f);
    const int delayAt48k = voice.delay.getDelaySamples (false);

    // Preparing at the internal rate must map the stored FxRedux and DelayLeft values again. The
    // redux ratio falls from 4 to 1, and the delay in samples scales with the rate ratio, within 4
    // samples of rounding.
    voice.prepare (rate);

    EXPECT_FLOAT_EQ (voice.fx.reduxRatio, 1.0f);
    EXPECT_NEAR (voice.delay.getDelaySamples (false), delayAt48k * 4, 4);
    // Preparing also sets the click envelope hard at 10 ms.
    EXPECT_FALSE (voice.clickEnv.soft);
    EXPECT_FLOAT_EQ (voice.clickEnv.timeMs, 10.0f);
}

TEST (DrumVoice, DelayTimesOfZeroAreKeptAndSyncReappliesThem)
{
    // DelayLeft 0.5 is expected to give about 82 ms of delay, within 2 samples.
    auto voice = makeVoice ({ { DelayLeft, 0.5 } });
    const int free = voice->delay.getDelaySamples (false);
    EXPECT_NEAR (free, 0.08202 * rate, 2.0);

    // The test expects setting 0 to leave the delay length as it was. Switching sync on must
    // change the length, and switching it off again must restore the free length exactly.
    voice->setParameter (DelayLeft, 0.0);
    EXPECT_EQ (voice->delay.getDelaySamples (false), free);

    voice->setParameter (DelaySync, 1.0);
    EXPECT_NE (voice->delay.getDelaySamples (false), free);

    voice->setParameter (DelaySync, 0.0);
    EXPECT_EQ (voice->delay.getDelaySamples (false), free);
}

//==============================================================================
TEST (DrumVoice, NoteOnSetsTheAmplitudeTimeFromDecayModeAndModulation)
{
    struct Case
    {
        const char* what;
        std::initializer_list<Setting> settings;
        // Rendering before the note moves the LFO, so its value when noteOn reads it is chosen per
        // case.
        int samplesBeforeNote; // lets the square LFO reach its upper half
        double expectedMs;
    };

    // At 500 Hz the square LFO is -1 on its first sample and +1 after 250 samples.
    const Case cases[] = {
        { "Decay 0 in mode A", { { Decay, 0.0 } }, 0, 70.0 },
        { "Decay 1 in mode A", { { Decay, 1.0 } }, 0, 8070.0 },
        { "Decay 1 in mode F", { { Decay, 1.0 }, { Mode, modeValue (5) } }, 0, 4570.0 },
        { "a sum above 1 is clamped to 1",
          { { Decay, 1.0 }, { MatrixLfoDecay, 1.0 }, { LfoSpeed, 1.0 }, { Lfo10x, 1.0 } }, 250, 8070.0 },
        { "a sum below 0 is clamped to 0",
          { { Decay, 0.0 }, { MatrixLfoDecay, 1.0 }, { LfoSpeed, 1.0 }, { Lfo10x, 1.0 } }, 1, 70.0 },
        { "sample and hold lowers the decay by the value drawn at this note",
          { { Decay, 1.0 }, { SampleAndHold, 1.0 }, { MatrixShDecay, 1.0 } }, 0, 78.261 }, // d = 1 - 0.97886318
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh voice, so the LFO phase and the sample-and-hold draw start the
        // same way every time.
        auto voice = makeVoice (c.settings);
        renderLeft (*voice, c.samplesBeforeNote);
        voice->noteOn (60, 1.0f);
        // The amplitude envelope time is fixed at note-on, so it can be read right after the call
        // without rendering.
        EXPECT_NEAR (voice->ampEnv.timeMs, c.expectedMs, 0.01) << c.what;
    }
}

TEST (DrumVoice, NoteOnStoresTheNoteRelativeToMiddleC)
{
    auto voice = makeVoice ({});
    // The voice stores the note relative to 60 (72 gives 12) and keeps the velocity as given.
    voice->noteOn (72, 0.5f);
    EXPECT_FLOAT_EQ (voice->noteOffset, 12.0f);
    EXPECT_FLOAT_EQ (voice->velocity, 0.5f);
    voice->noteOn (60, 0.5f);
    EXPECT_FLOAT_EQ (voice->noteOffset, 0.0f);
}

TEST (DrumVoice, ActivityLevelFallsPerRenderedSampleAfterANote)
{
    auto voice = makeVoice ({});
    voice->noteOn (60, 1.0f);
    // A note raises the activity level to 1. Rendering then lowers it by 0.00004 per sample, so 64
    // samples leave 1 - 0.00256 = 0.99744.
    EXPECT_FLOAT_EQ (voice->activityLevel.load(), 1.0f);

    renderLeft (*voice, chunk);
    EXPECT_FLOAT_EQ (voice->activityLevel.load(), 0.99744f);

    // Brings the total to 24960 samples, leaving 1 - 0.9984 = 0.0016, which is still above zero.
    renderLeft (*voice, 24960 - chunk);
    EXPECT_GT (voice->activityLevel.load(), 0.0f);

    // The total is now 25000 samples, where 25000 × 0.00004 reaches 1, and the level must stop at
    // exactly 0.
    renderLeft (*voice, 40);
    EXPECT_EQ (voice->activityLevel.load(), 0.0f) << "after 25000 samples";
}

TEST (DrumVoice, TheLampValuesCanBeReadWhileTheAudioThreadRenders)
{
    auto voice = makeAudibleVoice ({ { LfoSpeed, 1.0 }, { Lfo10x, 1.0 } });
    // Tells the reader thread to stop; it is atomic because both threads touch it.
    std::atomic<bool> done { false };
    float largestActivity = 0.0f, largestLfo = 0.0f;

    // The editor's timer reads both values on its own thread; under ThreadSanitizer a plain float
    // here would be reported as a data race.
    std::thread reader ([&]
    {
        while (! done.load())
        {
            // Relaxed loads are enough here, since only the values are read and no other memory is
            // published through them.
            largestActivity = std::max (largestActivity, voice->activityLevel.load (std::memory_order_relaxed));
            largestLfo = std::max (largestLfo, std::abs (voice->lfoDisplayValue.load (std::memory_order_relaxed)));
        }
    });

    voice->noteOn (60, 1.0f);
    renderLeft (*voice, 8192);
    // Stop the reader and join it before the results are checked, so the maxima are no longer
    // being written.
    done = true;
    reader.join();

    // Values read mid-render must stay in range: the activity level never above 1, and the LFO
    // display under 1.5 in size.
    EXPECT_LE (largestActivity, 1.0f);
    EXPECT_LT (largestLfo, 1.5f);
    EXPECT_NEAR (voice->activityLevel.load(), 0.67232, 1.0e-5); // 1 - 8192 x 0.00004
}

TEST (DrumVoice, ACountAbove1024RendersNothingAndChangesNothing)
{
    auto voice = makeAudibleVoice ({});
    // A twin set up identically serves as the reference for state that the refused call must not
    // have advanced.
    auto twin = makeAudibleVoice ({});
    voice->noteOn (60, 1.0f);
    twin->noteOn (60, 1.0f);

    // Both buffers are filled with 7, so any write from the refused call would show.
    std::vector<float> left (1025, 7.0f), right (1025, 7.0f);
    voice->render (left.data(), right.data(), 1025);

    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (left[i] == 7.0f && right[i] == 7.0f) << "sample " << i;

    // The activity level still at 1 shows that the refused call did not count samples.
    EXPECT_FLOAT_EQ (voice->activityLevel.load(), 1.0f);
    // Equal renders from both voices show that no oscillator, envelope or LFO state moved during
    // the refused call.
    EXPECT_EQ (renderLeft (*voice, 1024), renderLeft (*twin, 1024));
}

//==============================================================================
TEST (DrumVoice, ModeAPlaysTheTunedPitch)
{
    struct Case
    {
        double tune;
        int note;
        double notePitch;
        double expectedHz;
    };

    const Case cases[] = {
        { 0.5, 60, 0.0, 580.6 },                // u = 73.8
        { 0.0, 60, 0.0, 33.86 },                // u = 24.6, the lowest the tune reaches
        { 1.0, 60, 0.0, noteFrequency (123.0) }, // u = 123, the highest
        { 0.5, 72, 1.0, 2.0 * 580.6 },          // Note Pitch follows the played note
        { 0.5, 48, 0.5, noteFrequency (67.8) },
        { 0.5, 72, 0.0, 580.6 },                // ... and only with Note Pitch
    };

    for (const auto& c : cases)
    {
        // NotePitch sets how far the played note moves the pitch: 0 ignores it, 1 follows it in
        // full, and 0.5 follows half, so note 48 gives 73.8 - 6 = 67.8.
        auto voice = makeAudibleVoice ({ { Tune, c.tune }, { NotePitch, c.notePitch } });
        voice->noteOn (c.note, 1.0f);
        const auto out = renderLeft (*voice, rate / 4);
        // Measuring starts after 25 ms, past the attack, and runs to a quarter second, with a
        // tolerance of 0.3 %.
        EXPECT_NEAR (measuredFrequency (out, rate / 40, rate / 4), c.expectedHz, c.expectedHz * 0.003)
            << "tune " << c.tune << ", note " << c.note << ", note pitch " << c.notePitch;
    }
}

TEST (DrumVoice, EveryModeIsSilentUntilANoteAndSoundsAfterIt)
{
    for (int mode = 0; mode < 6; ++mode)
    {
        // modeValue from the support header turns a mode number into the normalised value of Mode.
        auto voice = makeAudibleVoice ({ { Mode, modeValue (mode) }, { Tune, 0.5 } });

        const auto before = renderLeft (*voice, 4096);
        // Before any note the output must be exactly zero, not merely quiet.
        EXPECT_EQ (rms (before), 0.0) << "mode " << mode;

        voice->noteOn (60, 1.0f);
        // The first 50 ms after the note must carry an RMS above 0.05 in every mode.
        EXPECT_GT (rms (renderLeft (*voice, rate / 20)), 0.05) << "mode " << mode;
    }
}

TEST (DrumVoice, TheTonalModesPlayTheirOwnPartials)
{
    const double f0 = 580.6; // Tune 0.5

    struct Case
    {
        int mode;
        std::vector<double> present;
        double absent;
    };

    const Case cases[] = {
        { 0, { f0 }, 2.0 * f0 },                                   // a triangle: odd partials only
        { 2, { f0, f0 * std::pow (2.0, 19.8 / 12.0) }, 2.0 * f0 }, // plus osc2 Freq C above
    };

    for (const auto& c : cases)
    {
        // Full Width and XFreqC 0.5 are shared by both cases; the second osc2 partial is expected
        // 19.8 semitones above the fundamental.
        auto voice = makeAudibleVoice ({ { Mode, modeValue (c.mode) }, { Tune, 0.5 }, { Width, 1.0 },
                                         { XFreqC, 0.5 } });
        voice->noteOn (60, 1.0f);
        const auto out = renderLeft (*voice, rate / 5);
        // All levels are taken over the second 100 ms window, so the attack is excluded.
        const double fundamental = componentLevel (out, rate / 10, rate / 10, f0);

        for (double hz : c.present)
            EXPECT_GT (componentLevel (out, rate / 10, rate / 10, hz), 0.1 * fundamental)
                << "mode " << c.mode << " at " << hz << " Hz";

        // The absent partial (2 × f0) must stay below a thousandth of the fundamental, which also
        // rules out even-harmonic distortion.
        EXPECT_LT (componentLevel (out, rate / 10, rate / 10, c.absent), 0.001 * fundamental)
            << "mode " << c.mode << " at " << c.absent << " Hz";
    }
}

TEST (DrumVoice, ModeDsPitchFallsWithItsLevel)
{
    auto voice = makeAudibleVoice ({ { Mode, modeValue (3) }, { Tune, 0.3 }, { XEgD, 0.5 } });
    voice->noteOn (60, 1.0f);
    const auto out = renderLeft (*voice, rate);

    // The level falls by 60 dB in 8 s, to 0.42 after a second: the 21.6 semitones of Eg D shrink
    // to about 9.
    const double early = measuredFrequency (out, 0, rate / 20);
    const double late = measuredFrequency (out, rate - rate / 20, rate);
    // The ratio between the first 50 ms and the last 50 ms of the second must lie between 9 and 15
    // semitones.
    EXPECT_GT (early / late, std::pow (2.0, 9.0 / 12.0));
    EXPECT_LT (early / late, std::pow (2.0, 15.0 / 12.0));
}

TEST (DrumVoice, ToneFilterCutoffFollowsWidthLevelAndPitchUpToItsLimit)
{
    struct Case
    {
        int mode;
        double tune;
        double width;
        double expectedHz;
    };

    // On the first sample after a hard note-on the level is 1. Tune 0 plays note 24.6 (f0 33.857
    // Hz, f0 x 1.5 + 80 = 130.785), tune 1 note 123 (f0 9956.06 Hz).
    const Case cases[] = {
        { 0, 0.0, 0.0, 130.785 },
        { 0, 0.0, 1.0, 6130.785 },  // + 6000 at full width
        { 4, 0.0, 1.0, 6130.785 },
        { 5, 0.0, 1.0, 2630.785 },  // noise: + 2500
        { 0, 1.0, 0.0, 15014.10 },
        { 0, 1.0, 1.0, 18500.0 },   // the limit
    };

    for (const auto& c : cases)
    {
        auto voice = makeAudibleVoice ({ { Mode, modeValue (c.mode) }, { Tune, c.tune }, { Width, c.width } });
        voice->noteOn (60, 1.0f);
        // One rendered sample makes the voice compute the cutoffs from the level at that sample.
        renderLeft (*voice, 1);

        EXPECT_NEAR (voice->toneFilter1.cutoffHz, c.expectedHz, c.expectedHz * 2.0e-5)
            << "mode " << c.mode << ", tune " << c.tune << ", width " << c.width;
        // The second tone filter is expected to sit 5 % above the first.
        EXPECT_NEAR (voice->toneFilter2.cutoffHz, c.expectedHz * 1.05, c.expectedHz * 2.0e-5);
    }
}

TEST (DrumVoice, OutputZeroStillRunsTheVoiceAtMinusSixtyDecibels)
{
    std::vector<float> outputs[2];
    // The two Output values are taken as -60 dB and 0 dB, so their RMS ratio should be 0.001.
    const double values[] = { 0.0, 40.0 / 46.0 }; // -60 dB and 0 dB

    for (int i = 0; i < 2; ++i)
    {
        auto voice = makeAudibleVoice ({ { Tune, 0.5 }, { Output, values[i] } });
        voice->noteOn (60, 1.0f);
        outputs[i] = renderLeft (*voice, 2048);
    }

    // Output 0 must still be heard, only quieter, rather than muted.
    EXPECT_GT (rms (outputs[0]), 0.0);
    EXPECT_NEAR (rms (outputs[0]) / rms (outputs[1]), 0.001, 1.0e-6);
}

TEST (DrumVoice, TheSweepMovesThePitchByUpToItsRangeInItsDirection)
{
    struct Case
    {
        double direction;
        double endNote; // 73.8 plus or minus 44.5 semitones
    };

    // SweepDirection 0 sweeps up and 1 sweeps down, by the full 44.5 semitones of SweepRange 1.
    const Case cases[] = { { 0.0, 73.8 + 44.5 }, { 1.0, 73.8 - 44.5 } };

    for (const auto& c : cases)
    {
        auto voice = makeAudibleVoice ({ { Tune, 0.5 }, { SweepRange, 1.0 }, { SweepSpeed, 0.0 },
                                         { SweepDirection, c.direction } });
        voice->noteOn (60, 1.0f);
        const auto out = renderLeft (*voice, rate / 2);

        // The 190 ms sweep has all but ended after 200 ms.
        const double expected = noteFrequency (c.endNote);
        // Measured from 200 ms to 500 ms, after the sweep has ended, with a tolerance of 0.5 %.
        EXPECT_NEAR (measuredFrequency (out, rate / 5, rate / 2), expected, expected * 0.005)
            << "direction " << c.direction;
    }
}

TEST (DrumVoice, NoiseMixAddsNoiseExceptInTheNoiseMode)
{
    struct Case
    {
        int mode;
        bool noiseMixAudible;
    };

    // Modes 0 and 3 must change with NoiseMix, while mode 5, the noise mode, must not.
    const Case cases[] = { { 0, true }, { 3, true }, { 5, false } };

    for (const auto& c : cases)
    {
        std::vector<float> outputs[2];

        for (int loud = 0; loud < 2; ++loud)
        {
            auto voice = makeAudibleVoice ({ { Mode, modeValue (c.mode) }, { NoiseMix, (double) loud } });
            voice->noteOn (60, 1.0f);
            outputs[loud] = renderLeft (*voice, 4096);
        }

        // An exact comparison of the two renders: any differing sample counts as audible.
        EXPECT_EQ (outputs[0] != outputs[1], c.noiseMixAudible) << "mode " << c.mode;
    }
}

TEST (DrumVoice, TheClickLayerIsABurstOfNoiseOnlyInClickMode)
{
    struct Case
    {
        double clickMode;
        bool burst;
    };

    // The threshold is 0.5, so 0.49 is still soft and gives no burst.
    const Case cases[] = { { 0.0, false }, { 0.49, false }, { 0.5, true }, { 1.0, true } };

    for (const auto& c : cases)
    {
        // A low, smooth tone with the tone filter wide open, so that noise stands out.
        auto voice = makeAudibleVoice ({ { Tune, 0.0 }, { Width, 1.0 }, { ClickMode, c.clickMode } });
        voice->noteOn (60, 1.0f);
        const auto out = renderLeft (*voice, rate / 20);

        const int tenMs = rate / 100;
        // Roughness of the first 10 ms against that of the tone alone 30 ms later: the soft
        // attack's onset alone raises it about tenfold, a click more than a thousandfold.
        const double ratio = roughness (out, 0, tenMs) / roughness (out, 4 * tenMs, 5 * tenMs);

        // The limits of 300 and 50 leave a wide margin on both sides of the expected tenfold and
        // thousandfold ratios.
        if (c.burst)
            EXPECT_GT (ratio, 300.0) << "click mode " << c.clickMode;
        else
            EXPECT_LT (ratio, 50.0) << "click mode " << c.clickMode;
    }
}

TEST (DrumVoice, ARetriggeredLfoStartsAtMinusOne)
{
    struct Case
    {
        double waveform;
        double retrigger;
        float expectedFirst;
    };

    // 250 samples of a 500 Hz LFO put it at phase 0.651 before the note.
    const Case cases[] = {
        { 0.0, 1.0, -1.0f },  // square, restarted: its lower half
        { 1.0, 1.0, -1.0f },  // triangle, restarted: its lowest point
        { 0.0, 0.0, 1.0f },   // square, free: still in its upper half
        { 1.0, 0.0, 0.3958f } // triangle, free: falling from +1
    };

    for (const auto& c : cases)
    {
        auto voice = makeVoice ({ { LfoSpeed, 1.0 }, { Lfo10x, 1.0 }, { LfoWaveform, c.waveform },
                                  { RetriggerLfo, c.retrigger } });
        renderLeft (*voice, 250);
        voice->noteOn (60, 1.0f);

        renderLeft (*voice, 1);
        // The LFO value is read after one rendered sample, the first one the note produces.
        const float first = voice->lfoValue;
        EXPECT_NEAR (first, c.expectedFirst, 1.0e-3) << "waveform " << c.waveform << ", retrigger " << c.retrigger;

        renderLeft (*voice, 1);
        // Only a restarted triangle has a known direction, rising from -1, so only that case
        // checks the second sample.
        if (c.waveform > 0.5 && c.retrigger > 0.0)
            EXPECT_GT (voice->lfoValue, first) << "a restarted triangle rises";
    }
}

TEST (DrumVoice, ResetStateSilencesTheVoiceButLetsEchoesRingOn)
{
    struct Case
    {
        double delayMix;
        bool echoes;
    };

    const Case cases[] = { { 0.0, false }, { 1.0, true } };

    for (const auto& c : cases)
    {
        // DelayLeft 0.5 gives echoes a delay that falls within the 100 ms checked after the reset.
        auto voice = makeAudibleVoice ({ { DelayMix, c.delayMix }, { DelayLeft, 0.5 } });
        voice->noteOn (60, 1.0f);
        renderLeft (*voice, rate / 20);

        // The reset comes 50 ms into the note, while the delay line already holds sound.
        voice->resetState();
        const auto out = renderLeft (*voice, rate / 10);

        double peak = 0.0;
        for (auto s : out)
            peak = std::max (peak, (double) std::abs (s));

        // With DelayMix 1 the stored echoes must still be heard after the reset. With mix 0 the
        // peak must be exactly 0, so the reset leaves nothing of the note itself.
        if (c.echoes)
            EXPECT_GT (peak, 0.01) << "delay mix " << c.delayMix;
        else
            EXPECT_EQ (peak, 0.0) << "delay mix " << c.delayMix;
    }
}

TEST (DrumVoice, EveryModeStaysFiniteAcrossTheWholeParameterRange)
{
    // Every parameter at 0, at 0.5 and at 1, then mixtures of those three values.
    std::vector<std::vector<double>> sets;

    for (double value : { 0.0, 0.5, 1.0 })
        sets.emplace_back ((size_t) numParameters, value);

    // The fixed seed makes the random sets the same on every run, so a failure can be reproduced.
    std::mt19937 random (20240611);
    for (int mix = 0; mix < 6; ++mix)
    {
        std::vector<double> set;
        for (int i = 0; i < numParameters; ++i)
            set.push_back (0.5 * (double) (random() % 3));
        sets.push_back (set);
    }

    for (int mode = 0; mode < 6; ++mode)
    {
        // One voice per mode is reused across all sets, so each set starts from the state the
        // previous one left; this also exercises changes between extremes.
        auto voice = makeVoice ({});

        for (size_t s = 0; s < sets.size(); ++s)
        {
            for (int i = 0; i < numParameters; ++i)
                voice->setParameter (i, sets[s][(size_t) i]);

            // Mode is set again after the set has been applied, so every set runs in the mode
            // under test.
            voice->setParameter (Mode, modeValue (mode));
            // Even sets bend fully up and play note 127; odd sets bend just below -1 and play note
            // 0. Every third set plays at velocity 0.
            voice->pitchBend = (s % 2 == 0) ? 1.0f : -1.0001203f;
            voice->noteOn (s % 2 == 0 ? 127 : 0, s % 3 == 0 ? 0.0f : 1.0f);

            float left[chunk], right[chunk];
            for (int n = 0; n < 4096 / chunk; ++n)
            {
                voice->render (left, right, chunk);

                for (int i = 0; i < chunk; ++i)
                    ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i]))
                        << "mode " << mode << ", set " << s << ", sample " << n * chunk + i;
            }

            // The display value the editor reads must stay finite too, not only the audio.
            ASSERT_TRUE (std::isfinite (voice->lfoDisplayValue.load())) << "mode " << mode << ", set " << s;
        }
    }
}

TEST (DrumVoice, ThePitchIsClampedToTheNoteRange)
{
    // NotePitch 1 makes the played note shift the pitch in full; osc1's frequency after one sample
    // is compared.
    struct Case { double tune; int note; float expectedHz; };
    const Case cases[] = {
        { 0.0, 0,   8.1758f },   // 24.6 - 60 semitones lies below note 0 (8.18 Hz)
        { 1.0, 127, 12543.85f }, // 123 + 67 semitones lies above note 127
        { 0.5, 60,  580.6f },    // inside the range nothing is clamped
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        auto voice = makeAudibleVoice ({ { Tune, c.tune }, { NotePitch, 1.0 } });
        voice->noteOn (c.note, 1.0f);
        renderLeft (*voice, 1);

        EXPECT_NEAR (voice->osc1.frequency, c.expectedHz, c.expectedHz * 1.0e-4f);
    }
}

TEST (DrumVoice, SwitchesBetweenZeroAndOneFollowTheEngineSideOfTheirThreshold)
{
    // The host text of these switches reads differently at 0.25; the voice goes by 0.5.
    auto voice = makeVoice ({ { SweepDirection, 0.25 }, { LfoWaveform, 0.25 }, { SampleAndHold, 0.25 },
                              { DelaySync, 0.25 } });
    EXPECT_TRUE (voice->sweepUp);
    EXPECT_FALSE (voice->lfoTriangle);
    EXPECT_FALSE (voice->shEnabled);
    EXPECT_FALSE (voice->delay.sync);

    // At exactly 0.5 each switch flips on.
    voice = makeVoice ({ { SweepDirection, 0.5 }, { LfoWaveform, 0.5 }, { SampleAndHold, 0.5 }, { DelaySync, 0.5 } });
    EXPECT_FALSE (voice->sweepUp);
    EXPECT_TRUE (voice->lfoTriangle);
    EXPECT_TRUE (voice->shEnabled);
    EXPECT_TRUE (voice->delay.sync);
}

//==============================================================================
namespace
{
/** Renders chunks until the parameter holds target; the samples it took (or -1 after a second). */
int samplesUntilReached (DrumVoice& voice, int index, double target)
{
    // The check comes before each render, so a value already at the target returns 0. Results are
    // whole chunks, and -1 means the target was not reached within a second.
    for (int rendered = 0; rendered <= rate; rendered += chunk)
    {
        // An exact float comparison: a glide must land precisely on the target, not just near it.
        if (voice.rawParams[index] == (float) target)
            return rendered;

        renderLeft (voice, chunk);
    }

    return -1;
}
} // namespace

TEST (DrumVoice, AMovedSettingGlidesWhereItsFilterIsHeardAndJumpsWhereItIsNot)
{
    // Each moved from one end of its range to the other, on a voice playing a note and on one
    // that has played nothing.
    struct Case
    {
        int index;
        double from, to;
        bool glides;
    };

    const Case cases[] = {
        { FxHiPass, 1.0, 0.0, true },      { Tune, 1.0, 0.0, true },      { SweepRange, 0.0, 1.0, true },
        { LfoDepth, 0.0, 1.0, false },     { NotePitch, 0.0, 1.0, true }, { MatrixShPitch, 1.0, 0.0, false },
        { PitchBend, 0.0, 1.0, true },     { FxLow, 0.0, 1.0, false },    { DelayHigh, 1.0, 0.0, false },
        { Width, 1.0, 0.0, false },        { Decay, 0.0, 1.0, false },
    };

    // The shortest time a glide across the whole range may take: glideSeconds × rate, rounded up
    // to a whole sample.
    const int wholeRange = (int) std::ceil (DrumVoice::glideSeconds * rate);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);

        // The playing voice has a note sounding for one chunk before the move, so parameters whose
        // filters are heard get the chance to glide.
        auto playing = makeAudibleVoice ({ { c.index, c.from }, { DelayMix, 1.0 } });
        playing->noteOn (48, 1.0f);
        renderLeft (*playing, chunk);
        playing->moveParameter (c.index, c.to);

        // No faster than the bound allows, and no more than a chunk slower.
        const int taken = samplesUntilReached (*playing, c.index, c.to);

        if (c.glides)
        {
            EXPECT_GE (taken, wholeRange);
            // Progress is only checked between chunks, so arrival can be seen up to a chunk late.
            EXPECT_LE (taken, wholeRange + chunk);
        }
        else
        {
            // Parameters expected to jump must be at their target before anything is rendered.
            EXPECT_EQ (taken, 0);
        }

        // Before a note a filter holds nothing to thump: the value is taken at once, and the
        // voice sounds exactly as if it had been set.
        auto moved = makeAudibleVoice ({ { c.index, c.from } });
        auto set = makeAudibleVoice ({ { c.index, c.from } });
        moved->moveParameter (c.index, c.to);
        set->setParameter (c.index, c.to);

        for (auto* voice : { moved.get(), set.get() })
            voice->noteOn (48, 1.0f);

        // bitHash from the support header lets the two renders be compared bit for bit.
        EXPECT_EQ (bitHash (renderLeft (*moved, rate / 10)), bitHash (renderLeft (*set, rate / 10)));
    }
}

TEST (DrumVoice, AGlideEndsWhereItsFilterIsClearedOrTheValueIsSetOutright)
{
    struct Case
    {
        const char* name;
        int index;
        std::function<void (DrumVoice&)> action;
        float expected; // in force right after the action, and from then on
    };

    // Each glides from 0 towards 1 when the action comes.
    const Case cases[] = {
        { "a reset clears the hi-pass", FxHiPass, [] (DrumVoice& v) { v.resetState(); }, 1.0f },
        { "a reset silences the tone filter", Tune, [] (DrumVoice& v) { v.resetState(); }, 1.0f },
        { "a value set outright", FxHiPass, [] (DrumVoice& v) { v.setParameter (FxHiPass, 0.25); }, 0.25f },
        { "a new preparation", Tune, [] (DrumVoice& v) { v.prepare (rate); }, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto voice = makeAudibleVoice ({ { c.index, 0.0 } });
        voice->noteOn (48, 1.0f);
        renderLeft (*voice, chunk);
        // The glide from 0 towards 1 starts here; each action below must end it.
        voice->moveParameter (c.index, 1.0);

        c.action (*voice);
        // The raw value must be final straight after the action, before any rendering.
        EXPECT_EQ (voice->rawParams[c.index], c.expected);

        // Renders past the whole glide time plus two chunks, to show that no glide resumes
        // afterwards.
        renderLeft (*voice, (int) (DrumVoice::glideSeconds * rate) + 2 * chunk);
        EXPECT_EQ (voice->rawParams[c.index], c.expected);
    }
}

TEST (DrumVoice, AHeldRunawayEndsAtANewNoteOrAChangedSetting)
{
    struct Case
    {
        const char* name;
        std::function<void (DrumVoice&)> event;
        bool ends;
    };

    const Case cases[] = {
        { "a new note", [] (DrumVoice& v) { v.noteOn (60, 1.0f); }, true },
        { "a changed setting", [] (DrumVoice& v) { v.setParameter (DelayMix, 0.25); }, true },
        { "a setting sent again unchanged", [] (DrumVoice& v) { v.setParameter (DelayMix, 0.5); }, false },
        { "a setting moved by automation", [] (DrumVoice& v) { v.moveParameter (Tune, 0.9); renderLeft (v, chunk); }, true },
        { "pitch bend", [] (DrumVoice& v) { v.pitchBend = 0.5f; }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto voice = makeVoice ({ { DelayMix, 0.5 } });
        voice->noteOn (48, 1.0f);

        // Memory far beyond anything the input gives, as a runaway leaves it.
        voice->toneFilter1.y1 = 1.0e6f;
        voice->toneFilter1.y2 = -1.0e6f;
        float left[chunk], right[chunk];
        voice->render (left, right, chunk);
        // ASSERT rather than EXPECT: if the guard is not holding, the event check below has
        // nothing to test.
        ASSERT_TRUE (voice->toneGuard.isHolding());

        c.event (*voice);
        // A new note, a changed value or a moved setting that is then rendered must release the
        // guard. The same value sent again, or a pitch-bend write, must leave it holding.
        EXPECT_EQ (voice->toneGuard.isHolding(), ! c.ends);
    }
}
