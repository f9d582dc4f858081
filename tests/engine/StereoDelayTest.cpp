#include "engine/DrumVoice.h"
#include "engine/ParameterModel.h"
#include "engine/StereoDelay.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Time values that pick these note values (see NoteValue::fromNormalised).
constexpr float eighthNote = 0.35f;
constexpr float quarterNote = 0.45f;
constexpr float dottedQuarter = 0.5f;
constexpr float dottedHalfNoteTimesFour = 0.8f; // 2/1 dotted: twelve seconds at 60 BPM
constexpr float sixtyFourthTriplet = 0.01f;

struct Stereo
{
    std::vector<float> left, right;
};

// Runs the input through the delay in blocks of at most 64, as the voice does.
Stereo render (StereoDelay& delay, const std::vector<float>& input)
{
    Stereo out { std::vector<float> (input.size()), std::vector<float> (input.size()) };

    for (size_t start = 0; start < input.size(); start += 64)
    {
        const int n = (int) std::min<size_t> (64, input.size() - start);
        delay.process (input.data() + start, out.left.data() + start, out.right.data() + start, n);
    }

    return out;
}

double milliseconds (const StereoDelay& delay, bool right)
{
    return delay.getDelaySamples (right) * 1000.0 / delay.getSampleRate();
}

// The host rate of the long renders below: a voice's delay alone at 48 kHz runs them in a
// fraction of the time the voice would take at its internal rate.
constexpr int hostRate = 48000;

/** Half a second of one note of the plug-in's default voice at velocity 1, as it enters the
    delay: the voice's dry signal. */
std::vector<float> defaultNote (double output)
{
    auto voice = std::make_unique<DrumVoice> (1);
    voice->prepare (hostRate);

    for (int i = 0; i < numParameters; ++i)
        voice->setParameter (i, parameterDefaults[i]);

    voice->setParameter (11, output);
    voice->setParameter (46, 0.0); // DelayMix: nothing but the dry signal
    voice->noteOn (60, 1.0f);

    std::vector<float> note ((size_t) hostRate / 2), right (note.size());

    for (size_t start = 0; start < note.size(); start += 64)
        voice->render (note.data() + start, right.data() + start, (int) std::min<size_t> (64, note.size() - start));

    return note;
}

/** The delay as a voice sets it from the normalised values of its parameters, at full feedback. */
void setFullFeedback (StereoDelay& delay, double left, double right, double high, double mix)
{
    delay.prepare (hostRate);
    delay.setTimes ((float) convertParameterValue (left, 42), (float) convertParameterValue (right, 43));
    delay.setFeedbackDb ((float) convertParameterValue (1.0, 44));
    delay.mix = (float) convertParameterValue (mix, 46);

    for (auto* filter : { &delay.lowPassL, &delay.lowPassR })
    {
        filter->cutoffHz = (float) convertParameterValue (high, 45);
        filter->updateCoefficients();
    }

    ASSERT_EQ (delay.getFeedbackGain (false), 1.0f);
    ASSERT_EQ (delay.getFeedbackGain (true), 1.0f);
}

/** Feeds seconds of input (input (i) is sample i) to the delay in blocks of 64, and calls
    use (first sample, outL, outR) with each block's output. */
template <typename Input, typename Use>
void feed (StereoDelay& delay, double seconds, Input&& input, Use&& use)
{
    const auto total = (long) (seconds * hostRate);
    float block[64], outL[64], outR[64];

    for (long start = 0; start < total; start += 64)
    {
        for (long i = 0; i < 64; ++i)
            block[i] = input (start + i);

        delay.process (block, outL, outR, 64);
        use (start, outL, outR);
    }
}

/** What follows one note: the note, then silence. */
auto once (const std::vector<float>& note)
{
    return [&note] (long i) { return i < (long) note.size() ? note[(size_t) i] : 0.0f; };
}

/** The DC of each side's output over the thirty seconds before the given time: its mean under a
    Hann window, which a ringing that goes on through those seconds hardly moves. */
std::pair<double, double> dcAfterOneNote (StereoDelay& delay, const std::vector<float>& note, double seconds)
{
    const auto total = (long) (seconds * hostRate) / 64 * 64;
    const long window = 30L * hostRate;
    double sumL = 0.0, sumR = 0.0, weights = 0.0;

    feed (delay, seconds, once (note), [&] (long start, const float* outL, const float* outR)
    {
        for (long i = 0; i < 64; ++i)
        {
            const long k = start + i - (total - window);

            if (k >= 0)
            {
                const double weight = 1.0 - std::cos (2.0 * pi * (double) k / (double) window);
                sumL += weight * outL[i];
                sumR += weight * outR[i];
                weights += weight;
            }
        }
    });

    return { sumL / weights, sumR / weights };
}

/** The root mean square of both sides in each whole second after one note. */
std::vector<double> rmsPerSecondAfterOneNote (StereoDelay& delay, const std::vector<float>& note, int seconds)
{
    std::vector<double> energies ((size_t) seconds, 0.0);

    feed (delay, seconds, once (note), [&] (long start, const float* outL, const float* outR)
    {
        for (long i = 0; i < 64; ++i)
            energies[(size_t) ((start + i) / hostRate)] += outL[i] * outL[i] + outR[i] * outR[i];
    });

    for (auto& energy : energies)
        energy = std::sqrt (energy / (2.0 * hostRate));

    return energies;
}
} // namespace

TEST (StereoDelayTest, FreeTimesRunFromThirtyToFourHundredTenMilliseconds)
{
    struct Case
    {
        float time;
        int rate;
        int expectedSamples;
        double expectedMs;
    };

    const Case cases[] = {
        { 1.0e-6f, 48000, 1440, 30.0 },    // the smallest time above 0
        { 0.4f, 192000, 15748, 82.0 },     // DelayLeft's default
        { 0.5f, 48000, 5672, 118.2 },
        { 0.8f, 192000, 78771, 410.3 },    // the longest free time
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "time " << c.time << " at " << c.rate << " Hz");

        StereoDelay delay;
        delay.prepare (c.rate);
        delay.setTimes (c.time, c.time);

        EXPECT_EQ (delay.getDelaySamples (false), c.expectedSamples);
        EXPECT_EQ (delay.getDelaySamples (true), c.expectedSamples);
        EXPECT_NEAR (milliseconds (delay, false), c.expectedMs, 0.05);
    }
}

TEST (StereoDelayTest, SyncedTimesAreNoteValuesAtTheWholeTempoCutToTenSeconds)
{
    struct Case
    {
        float tempo;
        float time;
        int expectedSamples;
    };

    const Case cases[] = {
        { 120.0f, dottedQuarter, 36000 },
        { 120.9f, dottedQuarter, 36000 },                 // the tempo counts in whole BPM
        { 120.0f, eighthNote, 12000 },
        { 60.0f, dottedHalfNoteTimesFour, 480000 },       // twelve seconds, cut to ten
        { 1.0f, sixtyFourthTriplet, 120000 },             // 2.5 seconds at 1 BPM
        { 0.5f, sixtyFourthTriplet, 120000 },             // below 1 BPM counts as 1 BPM
        { 0.0f, sixtyFourthTriplet, 120000 },
        { -120.0f, sixtyFourthTriplet, 120000 },
        { std::nanf (""), sixtyFourthTriplet, 120000 },
        { 1.0e9f, sixtyFourthTriplet, 1 },                // never shorter than one sample
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "time " << c.time << " at " << c.tempo << " BPM");

        StereoDelay delay; // 48000 Hz
        delay.sync = true;
        delay.bpm = c.tempo;
        delay.setTimes (c.time, c.time);

        EXPECT_EQ (delay.getDelaySamples (false), c.expectedSamples);
        EXPECT_EQ (delay.getDelaySamples (true), c.expectedSamples);
    }
}

TEST (StereoDelayTest, TheRightLineLosesAsManyDecibelsPerSecondAsTheLeft)
{
    struct Case
    {
        float feedbackDb;
        float expectedLeft, expectedRight;
    };

    // The right delay is twice the left, so it loses twice as much per repeat.
    const Case cases[] = {
        { -6.0f, 0.5011872f, 0.2511886f },
        { 0.0f, 1.0f, 1.0f },
        { -30.0f, 0.0316228f, 0.001f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feedbackDb);

        StereoDelay delay;
        delay.sync = true;
        delay.bpm = 120.0f;
        delay.setTimes (eighthNote, quarterNote);
        delay.setFeedbackDb (c.feedbackDb);

        ASSERT_EQ (delay.getDelaySamples (false), 12000);
        ASSERT_EQ (delay.getDelaySamples (true), 24000);
        EXPECT_NEAR (delay.getFeedbackGain (false), c.expectedLeft, 1.0e-6f);
        EXPECT_NEAR (delay.getFeedbackGain (true), c.expectedRight, 1.0e-6f);
    }
}

TEST (StereoDelayTest, ChangingATimeRecomputesTheFeedbackGainsFromTheNewDelays)
{
    StereoDelay delay;
    delay.sync = true;
    delay.bpm = 120.0f;
    delay.setFeedbackDb (-6.0f);
    delay.setTimes (eighthNote, eighthNote);
    EXPECT_NEAR (delay.getFeedbackGain (true), 0.5011872f, 1.0e-6f);

    delay.setTimes (0.0f, quarterNote);
    EXPECT_NEAR (delay.getFeedbackGain (true), 0.2511886f, 1.0e-6f);
}

TEST (StereoDelayTest, ATimeOfZeroOrBelowKeepsThatSidesTime)
{
    StereoDelay delay;
    delay.setTimes (0.4f, 0.8f);
    const int left = delay.getDelaySamples (false);

    delay.setTimes (0.0f, 0.5f);
    EXPECT_EQ (delay.getDelaySamples (false), left);
    EXPECT_EQ (delay.timeL, 0.4f);
    EXPECT_EQ (delay.getDelaySamples (true), 5672);
    EXPECT_EQ (delay.timeR, 0.5f);

    delay.setTimes (0.8f, -1.0f);
    EXPECT_EQ (delay.getDelaySamples (true), 5672);
    EXPECT_EQ (delay.timeR, 0.5f);
    EXPECT_EQ (delay.timeL, 0.8f);
}

TEST (StereoDelayTest, SwitchingSyncOrTheTempoRecomputesBothTimesFromTheStoredValues)
{
    StereoDelay delay;
    delay.setTimes (dottedQuarter, eighthNote);

    delay.sync = true;
    delay.setTimes (delay.timeL, delay.timeR);
    EXPECT_EQ (delay.getDelaySamples (false), 33230); // 1/4D at 130 BPM
    EXPECT_EQ (delay.getDelaySamples (true), 11076);  // 1/8 at 130 BPM

    delay.bpm = 60.0f;
    delay.setTimes (delay.timeL, delay.timeR);
    EXPECT_EQ (delay.getDelaySamples (false), 72000);
    EXPECT_EQ (delay.getDelaySamples (true), 24000);

    delay.sync = false;
    delay.setTimes (delay.timeL, delay.timeR);
    EXPECT_EQ (delay.getDelaySamples (false), 5672);
}

TEST (StereoDelayTest, TheTimeTextShowsTheStoredTimeAsMillisecondsOrANoteValue)
{
    StereoDelay delay;
    delay.setTimes (0.5f, 0.8f);

    EXPECT_EQ (delay.getTimeText (false), "118 ms");
    EXPECT_EQ (delay.getTimeText (true), "410 ms");

    delay.sync = true;
    EXPECT_EQ (delay.getTimeText (false), "1/4D");
    EXPECT_EQ (delay.getTimeText (true), "2D");

    StereoDelay untouched;
    EXPECT_EQ (untouched.getTimeText (false), "30 ms");
}

TEST (StereoDelayTest, AnImpulseEchoesAtTheDelayOnEachSideLowPassedAtFullLevel)
{
    StereoDelay delay;
    delay.setTimes (0.4f, 0.5f); // 3937 and 5672 samples at 48000 Hz
    delay.mix = 1.0f;
    delay.setFeedbackDb (-6.0f);

    const int delayL = delay.getDelaySamples (false);
    const int delayR = delay.getDelaySamples (true);
    ASSERT_EQ (delayL, 3937);
    ASSERT_EQ (delayR, 5672);

    const auto out = render (delay, impulseAt (3 * delayR, 0));

    for (const auto& [line, d] : { std::pair (&out.left, delayL), std::pair (&out.right, delayR) })
    {
        SCOPED_TRACE (d);

        EXPECT_EQ ((*line)[0], 1.0f); // the dry impulse
        for (int i = 1; i < d; ++i)
            ASSERT_EQ ((*line)[(size_t) i], 0.0f) << "nothing before the echo, at " << i;

        // Low-passed from its first sample on: spread over the samples that follow.
        EXPECT_GT ((*line)[(size_t) d], 0.0f);
        EXPECT_LT ((*line)[(size_t) d], 0.5f);
        EXPECT_GT ((*line)[(size_t) d + 1], 0.0f);

        // The first echo is the impulse through a unity-gain low-pass.
        double firstEcho = 0.0;
        for (int i = d; i < 2 * d; ++i)
            firstEcho += (*line)[(size_t) i];
        EXPECT_NEAR (firstEcho, 1.0, 1.0e-3);
    }

    // The second left echo, filtered twice, is the first scaled by the feedback gain.
    double secondEcho = 0.0;
    for (int i = 2 * delayL; i < 3 * delayL; ++i)
        secondEcho += out.left[(size_t) i];
    EXPECT_NEAR (secondEcho, delay.getFeedbackGain (false), 1.0e-3);
}

TEST (StereoDelayTest, MixZeroGivesTheDrySignalWhileTheLinesKeepRunning)
{
    StereoDelay delay;
    delay.setTimes (0.4f, 0.4f);
    delay.mix = 0.0f;

    const int d = delay.getDelaySamples (false);
    const auto input = impulseAt (d + 100, 0);
    Stereo out { std::vector<float> (input.size()), std::vector<float> (input.size()) };

    delay.process (input.data(), out.left.data(), out.right.data(), d);
    for (int i = 0; i < d; ++i)
        ASSERT_EQ (out.left[(size_t) i], input[(size_t) i]);

    delay.mix = 1.0f;
    delay.process (input.data() + d, out.left.data() + d, out.right.data() + d, 100);
    EXPECT_GT (out.left[(size_t) d], 0.0f);
    EXPECT_EQ (out.left[(size_t) d], out.right[(size_t) d]);
}

TEST (StereoDelayTest, PreparingForALowerRateKeepsEveryReadInsideTheNewLines)
{
    StereoDelay delay;
    delay.prepare (192000);
    delay.sync = true;
    delay.bpm = 60.0f;
    delay.setTimes (dottedHalfNoteTimesFour, dottedHalfNoteTimesFour);
    ASSERT_EQ (delay.getDelaySamples (false), 1920000);

    delay.prepare (48000); // the owner has not re-applied the times yet
    EXPECT_EQ (delay.getDelaySamples (false), 480000);
    EXPECT_EQ (delay.getDelaySamples (true), 480000);

    const auto out = render (delay, std::vector<float> (1000, 0.5f));
    EXPECT_EQ (out.left.back(), 0.5f); // fresh lines: only the dry signal
}

TEST (StereoDelayTest, ClearingSilencesWhatTheTimesCanReachAndLeavesTheRestOfTheLines)
{
    // A voice that recovers from a fault clears its echoes inside the audio callback: only as
    // far back as the longest delay that its time values can give now, not all ten seconds.
    struct Case
    {
        const char* name;
        bool sync;
        float bpm;
    };

    const Case cases[] = {
        { "free", false, 130.0f },            // 410 ms
        { "synced at 120 BPM", true, 120.0f }, // 2/1 dotted: twelve beats, six seconds
        { "synced at 60 BPM", true, 60.0f },   // twelve seconds, cut to the line's ten
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StereoDelay delay;
        delay.prepare (internalSampleRate);
        delay.sync = c.sync;
        delay.bpm = c.bpm;
        delay.setTimes (0.1f, 0.2f);
        delay.setFeedbackDb (0.0f);

        // Eleven seconds of signal fill both lines, then the write position moves on a little.
        render (delay, std::vector<float> ((size_t) (11 * internalSampleRate + 12345), 0.5f));
        delay.clear();

        StereoDelay longest;
        longest.prepare (internalSampleRate);
        longest.sync = c.sync;
        longest.bpm = c.bpm;
        longest.setTimes (StereoDelay::maxTimeValue, StereoDelay::maxTimeValue);
        const int reach = longest.getDelaySamples (false);
        const int length = delay.getLineLength();

        for (const bool right : { false, true })
        {
            const float* line = delay.getLine (right);
            const int write = delay.getWritePosition (right);
            const auto at = [&] (int back) { return line[((write - back) % length + length) % length]; };

            int echoesLeft = 0;

            for (int back = 1; back <= std::min (reach, length); ++back)
                echoesLeft += at (back) != 0.0f;

            EXPECT_EQ (echoesLeft, 0);

            if (reach + 2 < length)
                EXPECT_NE (at (reach + 2), 0.0f) << "older samples that no delay reads are left alone";
        }
    }
}

// At full feedback the loop neither loses nor gains: what a note puts in at 0 Hz stays for good,
// and what it puts in at the low frequencies that the low-pass hardly touches piles up with
// every further note. Full feedback may ring for ever, but under a steady stream of notes its
// level has to settle within the first seconds, and one note's ringing must leave no DC.
TEST (StereoDelayTest, FullFeedbackNeitherPilesUpUnderAStreamOfNotesNorKeepsTheirDc)
{
    struct Case
    {
        double left, right, high, mix; // normalised parameter values
        double output;                  // the voice's Output
    };

    const double defaultOutput = parameterDefaults[11];

    const Case cases[] = {
        { 0.5, 0.5, 1.0, 1.0, defaultOutput }, // the default times, the brightest loop
        { 0.1, 0.1, 1.0, 1.0, defaultOutput }, // short: many repeats per note
        { 0.5, 0.75, 0.5, 1.0, defaultOutput }, // unequal times
        { 1.0, 1.0, 1.0, 0.4, defaultOutput }, // the longest free time, echoes mixed lower
        { 0.1, 0.1, 0.0, 1.0, defaultOutput }, // the darkest loop
        { 0.5, 0.875, 1.0, 1.0, 1.0 },         // the loudest voice
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "times " << c.left << "/" << c.right << ", high " << c.high
                                         << ", mix " << c.mix << ", output " << c.output);
        const auto note = defaultNote (c.output);
        const auto noteEveryHalfSecond = [&note] (long i) { return note[(size_t) i % note.size()]; };

        StereoDelay delay;
        setFullFeedback (delay, c.left, c.right, c.high, c.mix);
        double firstPeak = 0.0, peak = 0.0;

        feed (delay, 300.0, noteEveryHalfSecond, [&] (long start, const float* outL, const float* outR)
        {
            for (long i = 0; i < 64; ++i)
                peak = std::max ({ peak, (double) std::abs (outL[i]), (double) std::abs (outR[i]) });

            if (start < 10L * hostRate)
                firstPeak = peak;
        });

        EXPECT_LT (peak, firstPeak * 1.3) << "after the first ten seconds, " << firstPeak;

        StereoDelay single;
        setFullFeedback (single, c.left, c.right, c.high, c.mix);
        const auto [dcL, dcR] = dcAfterOneNote (single, note, 120.0);
        EXPECT_LT (std::abs (dcL), 1.0e-6);
        EXPECT_LT (std::abs (dcR), 1.0e-6);
    }
}

TEST (StereoDelayTest, AtFullFeedbackANotesEchoesRingOn)
{
    for (const double time : { 0.1, 0.5, 1.0 })
    {
        SCOPED_TRACE (time);
        StereoDelay delay;
        setFullFeedback (delay, time, time, 1.0, 1.0);

        const auto rms = rmsPerSecondAfterOneNote (delay, defaultNote (parameterDefaults[11]), 60);

        // A minute on, the echoes are still more than half as loud as in the note's first
        // second: the low-pass and the DC blocker take only a little on each repeat.
        EXPECT_GT (rms[59], 0.5 * rms[1]);
    }
}
