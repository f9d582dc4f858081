/*
 * Tests pin down the engine's parameter table: the fixed state IDs and display names by index, the
 * rate and count constants, and, for chosen indices and normalised values, both the engine value
 * from convertParameterValue and the host text from parameterValueToText. Each value test fills a
 * ValueCase table and hands it to expectCases, which checks both functions on every row. Many rows
 * use the float nearest 0.82, so the expected results show truncation of the widened float rather
 * than rounding. Indices outside the table are expected to pass the value through unchanged.
 */
#include "engine/ParameterModel.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace
{
    // The float that the host and the parameter tree hold for 0.82 (0.8199999928...).
    constexpr float nearly082 = 0.82f;

    // One row of a value test: parameter index, the normalised float a host would send, the
    // expected engine value, the allowed absolute error on it (0 demands an exact match) and the
    // expected host text.
    struct ValueCase
    {
        int index;
        float value;
        double engineValue;
        double tolerance;
        const char* text;
    };

    // The float is widened to double for convertParameterValue but passed as a float to
    // parameterValueToText, so both paths see the same stored value.
    void expectCases (const ValueCase* cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const auto& c = cases[i];
            // Tags any failure with the row's index and value, since every row fails on the same
            // source line.
            SCOPED_TRACE ("index " + std::to_string (c.index) + " at " + std::to_string (c.value));
            EXPECT_NEAR (convertParameterValue ((double) c.value, c.index), c.engineValue, c.tolerance);
            EXPECT_EQ (parameterValueToText (c.value, c.index), juce::String (c.text));
        }
    }
}

TEST (ParameterModel, IdsAreTheFixedStateKeysInIndexOrder)
{
    // Saved states and preset files are keyed by these IDs: none may ever change or move.
    const char* const expected[] = {
        "Mode", "Tune", "Decay", "Width", "SweepSpeed", "SweepRange", "SweepDirection", "LfoSpeed",
        "LfoDepth", "LfoWaveform", "SampleAndHold", "Output", "Velocity", "NoteVelocity", "NotePitch",
        "XFreqB", "XModB", "XFreqC", "XFreqD", "XEgD", "XFreqE", "XModE", "XFbE",
        "MatrixShFilter", "MatrixShDecay", "MatrixShPitch", "MatrixLfoFilter", "MatrixLfoDecay",
        "Lfo10x", "NoiseMix", "PitchBend", "ArpRepeat", "ArpOct", "ArpSpeed", "ArpSync", "ArpActive",
        "FxFold", "FxDistort", "FxRedux", "FxHiPass", "FxLow", "FxHigh",
        "DelayLeft", "DelayRight", "DelayFb", "DelayHigh", "DelayMix", "DelaySync",
        "PolyMode", "RetriggerLfo", "ClickMode"
    };

    // Ties the expected list's length to numParameters, so adding a parameter without listing its
    // ID fails the build instead of going untested.
    static_assert (sizeof (expected) / sizeof (expected[0]) == numParameters);
    std::set<std::string> unique;

    for (int i = 0; i < numParameters; ++i)
    {
        EXPECT_STREQ (parameterIds[i], expected[i]) << "index " << i;
        unique.insert (parameterIds[i]);
    }

    // The set keeps one entry per distinct string, so a smaller size reveals a duplicated key.
    EXPECT_EQ (unique.size(), (size_t) numParameters);
}

TEST (ParameterModel, DisplayNamesFollowTheIdOrder)
{
    // Samples the table rather than listing every name; index 15 reads "Freq B" while its ID is
    // "XFreqB".
    const struct { int index; const char* name; } cases[] = {
        { 0, "Mode" },
        { 4, "Sweep Speed" },
        { 10, "Sample & Hold" },
        { 15, "Freq B" },
        { 23, "S/H Filter" },
        { 28, "LFO 10x Speed" },
        { 32, "Arp Octave" },
        { 44, "Delay Feedback" },
        { 50, "Click Mode" },
    };

    for (const auto& c : cases)
        EXPECT_STREQ (parameterNames[c.index], c.name) << "index " << c.index;
}

TEST (ParameterModel, InternalRateIs192kHz)
{
    EXPECT_EQ (internalSampleRate, 192000);
    // 51 matches the count of IDs listed in the first test.
    EXPECT_EQ (numParameters, 51);
}

TEST (ParameterModel, ModeTruncatesToSixLettersAndNeverReachesSix)
{
    // The expected steps fit truncating the value times 5: 0.5 gives 2 ("C"), nearly082 gives
    // 4.0999 so 4 ("E"), and only 1.0 reaches 5 ("F").
    const ValueCase cases[] = {
        { 0, 0.0f, 0.0, 0.0, "A" },
        { 0, 0.5f, 2.0, 0.0, "C" },
        { 0, nearly082, 4.0, 0.0, "E" },
        { 0, 1.0f, 5.0, 0.0, "F" },
    };

    expectCases (cases, std::size (cases));
}

TEST (ParameterModel, PercentTextsTruncateTheWidenedFloat)
{
    // nearly082 widens to 0.8199999928, so 81% comes from truncating 81.99; index 25 doubles the
    // percent (0.5 shows 100%, nearly082 truncates 163.99 to 163%), while 26, 27 and 33 print the
    // raw value to two decimals.
    const ValueCase cases[] = {
        { 1, nearly082, 0.8199999928, 1e-9, "81%" },
        { 2, 0.25f, 0.25, 0.0, "25%" },
        { 46, 1.0f, 1.0, 0.0, "100%" },
        { 12, 0.0f, 0.0, 0.0, "0%" },
        { 25, nearly082, 0.8199999928, 1e-9, "163%" },
        { 25, 0.5f, 0.5, 0.0, "100%" },
        { 26, 0.5f, 0.5, 0.0, "0.50" },
        { 27, nearly082, 0.8199999928, 1e-9, "0.82" },
        { 33, 0.25f, 0.25, 0.0, "0.25" },
    };

    expectCases (cases, std::size (cases));
}

TEST (ParameterModel, SweepSpeedShowsThePercentOfItsCurve)
{
    // The curve maps 0.5 to about 0.2612, shown truncated as 26%, while both ends stay exactly at
    // 0 and 1.
    const ValueCase cases[] = {
        { 4, 0.0f, 0.0, 0.0, "0%" },
        { 4, 0.5f, 0.2612039, 1e-7, "26%" },
        { 4, 1.0f, 1.0, 0.0, "100%" },
    };

    expectCases (cases, std::size (cases));
}

TEST (ParameterModel, LfoSpeedRunsFromATenthToFiftyHertz)
{
    // 0.5 gives 10.08 Hz, far below the midpoint of 0.1 and 50, so the range is not linear.
    const ValueCase cases[] = {
        { 7, 0.0f, 0.1, 1e-12, "0.10 Hz" },
        { 7, 0.5f, 10.08, 1e-6, "10.08 Hz" },
        { 7, 1.0f, 50.0, 1e-9, "50.00 Hz" },
    };

    expectCases (cases, std::size (cases));
}

TEST (ParameterModel, LevelsAreSilentOnlyAtExactlyZero)
{
    // Indices 11 and 29 give -60 dB only at 0; a value of 1e-6 on 29 already gives -40 dB. Indices
    // 40, 41 and 44 have their own ranges.
    const ValueCase cases[] = {
        { 11, 0.0f, -60.0, 0.0, "-60.0dB" },
        { 11, 0.5f, -17.0, 0.0, "-17.0dB" },
        { 11, 1.0f, 6.0, 0.0, "6.0dB" },
        { 29, 0.0f, -60.0, 0.0, "-60.0dB" },
        { 29, 0.5f, -17.0, 0.0, "-17.0dB" },
        { 29, 1.0f, 6.0, 0.0, "6.0dB" },
        { 29, 1.0e-6f, -40.0, 1e-4, "-40.0dB" },
        { 40, 0.5f, 0.0, 0.0, "0.0dB" },
        { 41, 0.0f, -12.0, 0.0, "-12.0dB" },
        { 41, 0.4f, -2.4, 1e-6, "-2.4dB" },
        { 44, 0.0f, -30.0, 0.0, "-30.0dB" },
        { 44, 1.0f, 0.0, 0.0, "0.0dB" },
    };

    expectCases (cases, std::size (cases));
}

TEST (ParameterModel, CountsTruncateAndTopOutAtTheirMaximum)
{
    // Index 30 spans 0 to 24 semitones; 31 and 32 step through 1, 2 and 4, with 0 and 0.25 both
    // giving 1 and the top holding at 4.
    const ValueCase cases[] = {
        { 30, 0.0f, 0.0, 0.0, "0 semitones" },
        { 30, 0.5f, 12.0, 0.0, "12 semitones" },
        { 30, 1.0f, 24.0, 0.0, "24 semitones" },
        { 31, 0.0f, 1.0, 0.0, "1x" },
        { 31, 0.25f, 1.0, 0.0, "1x" },
        { 31, 0.5f, 2.0, 0.0, "2x" },
        { 31, nearly082, 4.0, 0.0, "4x" },
        { 31, 1.0f, 4.0, 0.0, "4x" },
        { 32, 0.25f, 1.0, 0.0, "1 Oct" },
        { 32, 0.5f, 2.0, 0.0, "2 Oct" },
        { 32, nearly082, 4.0, 0.0, "4 Oct" },
        { 32, 1.0f, 4.0, 0.0, "4 Oct" },
    };

    expectCases (cases, std::size (cases));
}

TEST (ParameterModel, AmountsShowAFactorAroundTheCentreAndKeepTheirValue)
{
    // Indices 15 to 22 keep the normalised value as the engine value, while the text is a factor
    // of 100% at 0.5, 50% at 0 and 200% at 1; 0.25 gives about 1/√2, shown as 71%.
    for (int index = 15; index <= 22; ++index)
    {
        const ValueCase cases[] = {
            { index, 0.0f, 0.0, 0.0, "50%" },
            { index, 0.25f, 0.25, 0.0, "71%" },
            { index, 0.5f, 0.5, 0.0, "100%" },
            { index, 1.0f, 1.0, 0.0, "200%" },
        };

        expectCases (cases, std::size (cases));
    }
}

TEST (ParameterModel, FrequenciesSwitchToKilohertzFromOneThousand)
{
    // Below 1000 Hz the text prints whole hertz, from 1000 Hz kilohertz with one decimal, so
    // 6854.8 reads "6.9 kHz" and 1818.18 reads "1.8 kHz".
    const ValueCase cases[] = {
        { 38, 0.0f, 1000.0, 0.0, "1.0 kHz" },
        { 38, 0.5f, 6854.8, 0.05, "6.9 kHz" },
        { 38, 1.0f, 192000.0, 0.0, "192.0 kHz" },
        { 39, 0.0f, 10.0, 0.0, "10 Hz" },
        { 39, 0.5f, 45.4545, 1e-3, "45 Hz" },
        { 39, 1.0f, 400.0, 0.0, "400 Hz" },
        { 45, 0.0f, 400.0, 0.0, "400 Hz" },
        { 45, 0.5f, 1818.18, 0.01, "1.8 kHz" },
        { 45, 1.0f, 16000.0, 0.0, "16.0 kHz" },
    };

    expectCases (cases, std::size (cases));
}

TEST (ParameterModel, DelayTimesShowTheFreeRunningMilliseconds)
{
    // The engine gets 0.4 and 0.8 while the texts show 82 and 410 ms, so the text follows its own
    // millisecond mapping rather than the engine value.
    const ValueCase cases[] = {
        { 42, 0.0f, 0.0, 0.0, "30 ms" },
        { 42, 0.5f, 0.4, 1e-9, "82 ms" },
        { 43, 0.5f, 0.4, 1e-9, "82 ms" },
        { 43, 1.0f, 0.8, 1e-9, "410 ms" },
    };

    expectCases (cases, std::size (cases));
}

TEST (ParameterModel, SwitchTextsAndEngineDifferBetweenZeroAndOne)
{
    // The engine switches at 0.5; the host texts of some switches only read "off" at exactly 0.
    const ValueCase cases[] = {
        { 6, 0.25f, 0.0, 0.0, "Down" },
        { 6, 0.0f, 0.0, 0.0, "Up" },
        { 6, 0.5f, 1.0, 0.0, "Down" },
        { 9, 0.25f, 0.0, 0.0, "Triangle" },
        { 9, 0.0f, 0.0, 0.0, "Square" },
        { 10, 0.25f, 0.0, 0.0, "On" },
        { 10, 0.0f, 0.0, 0.0, "Off" },
        { 47, 0.25f, 0.0, 0.0, "On" },
        { 47, 1.0f, 1.0, 0.0, "On" },
        { 34, 0.25f, 0.0, 0.0, "Off" },
        { 34, 0.5f, 1.0, 0.0, "On" },
        { 35, 0.4999f, 0.0, 0.0, "Off" },
        { 35, 0.5f, 1.0, 0.0, "On" },
        { 28, 0.5f, 0.5, 0.0, "On" },
        { 28, 0.25f, 0.25, 0.0, "Off" },
        { 48, 0.25f, 0.25, 0.0, "Mono" },
        { 48, 0.5f, 0.5, 0.0, "Poly" },
        { 49, 0.25f, 0.25, 0.0, "Free" },
        { 49, 1.0f, 1.0, 0.0, "Sync" },
        { 50, 0.0f, 0.0, 0.0, "Soft" },
        { 50, 0.5f, 0.5, 0.0, "Click" },
    };

    // Indices 6, 9, 10 and 47 show their second text for any value above 0, while 28 and 48 to 50
    // keep the raw value as engine value and switch text at 0.5.
    expectCases (cases, std::size (cases));
}

TEST (ParameterModel, IndicesOutsideTheTablePassTheValueThrough)
{
    const ValueCase cases[] = {
        { 51, 0.25f, 0.25, 0.0, "0.25" },
        { 1000, nearly082, 0.8199999928, 1e-9, "0.82" },
        { -1, 0.5f, 0.5, 0.0, "0.50" },
    };

    expectCases (cases, std::size (cases));

    // Indices 48 to the last keep the raw value in the engine, like an index outside the table,
    // checked here at 0.3.
    for (int index = 48; index < numParameters; ++index)
        EXPECT_EQ (convertParameterValue (0.3, index), 0.3) << "index " << index;
}

TEST (ParameterModel, ExponentialCurvesAreEvaluatedInSinglePrecision)
{
    // Stored presets must land on the same engine values as they always have: the curves are
    // float calculations, so each result is exactly a float (a double evaluation is not).
    const int curveIndices[] = { 4, 38, 39, 45 };
    const float values[] = { 0.1f, 0.3f, 0.5f, nearly082, 0.9f };

    for (auto index : curveIndices)
    {
        for (auto value : values)
        {
            const auto engineValue = convertParameterValue ((double) value, index);
            // Narrowing to float and widening back leaves a double unchanged only if it already
            // held a float, so equality shows the curve was computed in single precision.
            EXPECT_EQ (engineValue, (double) (float) engineValue) << "index " << index << " at " << value;
        }
    }
}
