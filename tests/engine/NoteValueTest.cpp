/*
 * Checks how NoteValue turns a normalised parameter into one of 30 note lengths, names each length
 * and converts it into a sample count. It also covers how a tempo is reduced to whole beats per
 * minute. The normalised scale is split into ten rows of three variants (triplet, straight,
 * dotted), from 1/64 up to 8 wholes, each a ninth of 9.999 wide.
 */
#include "engine/NoteValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

namespace
{
    // Builds a value field by field, so that the sample and text tests do not depend on
    // fromNormalised.
    NoteValue noteValue (int numerator, int denominator, bool triplet, bool dotted)
    {
        NoteValue value;
        value.numerator = numerator;
        value.denominator = denominator;
        value.triplet = triplet;
        value.dotted = dotted;
        return value;
    }
}

TEST (NoteValue, ThirtyLengthsRiseInThirdsOfTenSteps)
{
    // Row k, variant v (triplet, straight, dotted) starts at x = (k + v / 3) / 9.999; probe each
    // a little after its start. At 60 BPM and a rate of 1 Hz the sample count is the beat count.
    const struct { const char* text; double beats; } expected[30] = {
        { "1/64T", 0.0416667 }, { "1/64", 0.0625 }, { "1/64D", 0.09375 },
        { "1/32T", 0.0833333 }, { "1/32", 0.125 },  { "1/32D", 0.1875 },
        { "1/16T", 0.166667 },  { "1/16", 0.25 },   { "1/16D", 0.375 },
        { "1/8T", 0.333333 },   { "1/8", 0.5 },     { "1/8D", 0.75 },
        { "1/4T", 0.666667 },   { "1/4", 1.0 },     { "1/4D", 1.5 },
        { "1/2T", 1.33333 },    { "1/2", 2.0 },     { "1/2D", 3.0 },
        { "1T", 2.66667 },      { "1", 4.0 },       { "1D", 6.0 },
        { "2T", 5.33333 },      { "2", 8.0 },       { "2D", 12.0 },
        { "4T", 10.6667 },      { "4", 16.0 },      { "4D", 24.0 },
        { "8T", 21.3333 },      { "8", 32.0 },      { "8D", 48.0 },
    };

    for (int i = 0; i < 30; ++i)
    {
        // x * 9.999 lands 0.1 past the start of row i / 3, variant i % 3. That is under the third
        // of a row between variants, so each probe stays inside its own value. For i = 14: (4 +
        // 2/3 + 0.1) / 9.999 ≈ 0.4767, giving "1/4D".
        const auto x = (float) ((i / 3 + (i % 3) / 3.0 + 0.1) / 9.999);
        const auto value = NoteValue::fromNormalised (x);

        SCOPED_TRACE ("value number " + std::to_string (i));
        EXPECT_EQ (value.toString(), juce::String (expected[i].text));
        // The relative tolerance absorbs the triplet factor, which is slightly above an exact two
        // thirds.
        EXPECT_NEAR (value.toSamples (1, 60), expected[i].beats, 5e-6 * expected[i].beats);
        EXPECT_FALSE (value.triplet && value.dotted);
    }
}

TEST (NoteValue, NormalisedEdgesPickTheirLengths)
{
    // The edges follow the divisor 9.999: 0.5 * 9.999 = 4.9995 is still in row 4, its dotted
    // third, so 0.5 gives 1/4D rather than the next row's 1/2T.
    const struct { float x; const char* text; } cases[] = {
        { 0.0f, "1/64T" },
        { 1.0f, "8D" },
        { 0.5f, "1/4D" },
        { 0.4f, "1/8D" },
        { 0.8f, "2D" },
        { 0.4667f, "1/4" },     // 1/4D starts at 0.46672
        { 0.4668f, "1/4D" },
        { 0.5001f, "1/2T" },    // 1/2T starts at 0.50005
    };

    for (const auto& c : cases)
        EXPECT_EQ (NoteValue::fromNormalised (c.x).toString(), juce::String (c.text)) << "x " << c.x;
}

TEST (NoteValue, ValuesOutsideTheRangeGiveAWholeNote)
{
    // Inputs beyond the scale end in the whole-note row, though not always in the same variant:
    // 2.0 gives the dotted one and 1e30 the triplet.
    const struct { float x; const char* text; } cases[] = {
        { 2.0f, "1D" },
        { -0.5f, "1" },
        { 1.0e30f, "1T" },
        { std::numeric_limits<float>::infinity(), "1" },
        { std::numeric_limits<float>::quiet_NaN(), "1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NoteValue::fromNormalised (c.x).toString(), juce::String (c.text)) << "x " << c.x;
}

TEST (NoteValue, SampleCountsFollowRateAndTempo)
{
    // A quarter at 120 BPM lasts half a second, so 96000 samples at 192 kHz. At 1 BPM a beat is 60
    // s, 11520000 samples. 8D is 8 wholes of 4 beats, times 1.5, which is 48 beats or 552960000.
    const struct { NoteValue value; int sampleRate; int bpm; double samples; } cases[] = {
        { noteValue (1, 4, false, false), 192000, 120, 96000.0 },
        { noteValue (1, 4, false, true), 192000, 120, 144000.0 },
        { noteValue (1, 4, false, true), 48000, 120, 36000.0 },
        { noteValue (1, 4, false, false), 192000, 1, 11520000.0 },
        { noteValue (8, 1, false, true), 192000, 1, 552960000.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (c.value.toSamples (c.sampleRate, c.bpm), c.samples) << c.value.toString();
}

TEST (NoteValue, TripletsUseTheDecimalFactorNotAnExactTwoThirds)
{
    // 1/8 at 120 BPM is 48000 samples; the triplet factor leaves the result just above 32000, and
    // truncating it still gives 32000.
    const auto samples = noteValue (1, 8, true, false).toSamples (192000, 120);

    EXPECT_NEAR (samples, 32000.000016, 1e-7);
    EXPECT_EQ ((int) samples, 32000);
}

TEST (NoteValue, TextsDropTheDenominatorOfWholeNotes)
{
    const struct { NoteValue value; const char* text; } cases[] = {
        { noteValue (1, 1, false, false), "1" },
        { noteValue (8, 1, false, true), "8D" },
        { noteValue (1, 16, true, false), "1/16T" },
        { noteValue (1, 64, false, false), "1/64" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.value.toString(), juce::String (c.text));
}

TEST (NoteValue, SyncTempoTruncatesAndNeverFallsBelowOneBpm)
{
    // Fractions are cut off, anything below 1 (including NaN and negatives) gives 1, and huge
    // tempos stop at INT_MAX instead of overflowing the int.
    const struct { double bpm; int whole; } cases[] = {
        { 120.9, 120 },
        { 120.0, 120 },
        { 1.0, 1 },
        { 0.99, 1 },
        { 0.0, 1 },
        { -30.0, 1 },
        { std::numeric_limits<double>::quiet_NaN(), 1 },
        { 1.0e12, INT_MAX },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NoteValue::wholeBeatsPerMinute (c.bpm), c.whole) << "bpm " << c.bpm;
}
