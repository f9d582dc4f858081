#include "engine/NoteValue.h"

#include <climits>
#include <cmath>

NoteValue NoteValue::fromNormalised (float x) noexcept
{
    struct Fraction { int numerator, denominator; };
    static constexpr Fraction fractions[] = {
        { 1, 64 }, { 1, 32 }, { 1, 16 }, { 1, 8 }, { 1, 4 }, { 1, 2 }, { 1, 1 }, { 2, 1 }, { 4, 1 }, { 8, 1 }
    };

    // The truncations are done on floats so that no value, however wild, reaches an int
    // conversion that cannot hold it; for every usable value they equal the int truncations.
    const auto s = (float) ((double) x * 9.999);
    const auto step = std::trunc (s);
    const auto third = std::trunc ((s - step) * 3.0f);

    NoteValue result;

    if (step >= 0.0f && step <= 9.0f)
    {
        const auto& fraction = fractions[(int) step];
        result.numerator = fraction.numerator;
        result.denominator = fraction.denominator;
    }

    result.triplet = third == 0.0f;
    result.dotted = third == 2.0f;
    return result;
}

int NoteValue::wholeBeatsPerMinute (double bpm) noexcept
{
    if (! (bpm >= 1.0))
        return 1;

    if (bpm >= (double) INT_MAX)
        return INT_MAX;

    return (int) bpm;
}

double NoteValue::toSamples (int sampleRate, int bpm) const noexcept
{
    jassert (bpm >= 1);

    const auto samplesPerBeat = sampleRate / (bpm / 60.0);
    auto beats = (double) numerator / denominator * 4.0;

    // The triplet factor is this decimal, not an exact 2/3, so that synced lengths stay the
    // same sample counts as they always were (1/8T at 120 BPM is 32000.000016 samples).
    if (triplet)
        beats *= 0.666666667;

    return dotted ? beats * 1.5 * samplesPerBeat
                  : beats * samplesPerBeat;
}

juce::String NoteValue::toString() const
{
    auto text = denominator > 1 ? juce::String (numerator) + "/" + juce::String (denominator)
                                : juce::String (numerator);

    if (triplet)
        text << "T";

    if (dotted)
        text << "D";

    return text;
}
