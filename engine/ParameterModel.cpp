/*
 * Turns a parameter's normalised value into the number the engine works with and into the text a
 * host shows, both chosen by parameter index. parameterValueToText always runs
 * convertParameterValue first and then formats that result, so the two switches must agree on
 * which indices hold which kind of value. The three tables share one index order.
 */
#include "engine/ParameterModel.h"

#include "engine/ParameterCurves.h"

#include <cmath>

// Each index names the same parameter here, in parameterNames and in parameterDefaults, and the
// case numbers in both switches are these indices: inserting an entry would shift every later
// case.
const char* const parameterIds[numParameters] = {
    "Mode", "Tune", "Decay", "Width", "SweepSpeed", "SweepRange", "SweepDirection", "LfoSpeed",
    "LfoDepth", "LfoWaveform", "SampleAndHold", "Output", "Velocity", "NoteVelocity", "NotePitch",
    "XFreqB", "XModB", "XFreqC", "XFreqD", "XEgD", "XFreqE", "XModE", "XFbE",
    "MatrixShFilter", "MatrixShDecay", "MatrixShPitch", "MatrixLfoFilter", "MatrixLfoDecay",
    "Lfo10x", "NoiseMix", "PitchBend", "ArpRepeat", "ArpOct", "ArpSpeed", "ArpSync", "ArpActive",
    "FxFold", "FxDistort", "FxRedux", "FxHiPass", "FxLow", "FxHigh",
    "DelayLeft", "DelayRight", "DelayFb", "DelayHigh", "DelayMix", "DelaySync",
    "PolyMode", "RetriggerLfo", "ClickMode"
};

const char* const parameterNames[numParameters] = {
    "Mode", "Tune", "Decay", "Width", "Sweep Speed", "Sweep Range", "Sweep Direction", "Lfo Speed",
    "Lfo Depth", "Lfo Waveform", "Sample & Hold", "Output", "Velocity", "Note Velocity", "Note Pitch",
    "Freq B", "Mod B", "Freq C", "Freq D", "Eg D", "Freq E", "Mod E", "Fb E",
    "S/H Filter", "S/H Decay", "S/H Pitch", "LFO Filter", "LFO Decay",
    "LFO 10x Speed", "Noise Mix", "Pitch Bend", "Arp Repeat", "Arp Octave", "Arp Speed", "Arp Sync", "Arp Active",
    "Fx Fold", "Fx Distort", "Fx Redux", "Fx Hi Pass", "Fx Low", "Fx High",
    "Delay Left", "Delay Right", "Delay Feedback", "Delay High", "Delay Mix", "Delay Sync",
    "Poly Mode", "Retrigger LFO", "Click Mode"
};

namespace
{
    double decibelsWithSilentZero (double value)
    {
        // Zero is a separate silent point: 1 gives 6 dB and 0.82 gives -2.28 dB, but the smallest
        // value above 0 gives about -40 dB, so the scale jumps from -60 dB to -40 dB.
        return value == 0.0 ? -60.0 : 46.0 * value - 40.0;
    }

    double onOff (double value)
    {
        return value >= 0.5 ? 1.0 : 0.0;
    }

    juce::String percentText (double engineValue)
    {
        // The cast truncates toward zero, so 0.819 reads "81%".
        return juce::String ((int) (engineValue * 100.0)) + "%";
    }

    // The mod-matrix style amounts are shown as a factor from 50% to 200% around the centre.
    juce::String amountPercentText (double engineValue)
    {
        // Rounded rather than truncated, so the centre value 0.5 reads exactly "100%".
        return juce::String ((int) std::round (amountFactor (engineValue) * 100.0f)) + "%";
    }

    juce::String frequencyText (double hz)
    {
        // Below 1 kHz the value is truncated to whole Hz; above it there is one decimal, so 6900
        // gives "6.9 kHz".
        if (hz < 1000.0)
            return juce::String ((int) hz) + " Hz";

        return juce::String (hz / 1000.0, 1) + " kHz";
    }

    const char* word (bool condition, const char* whenTrue, const char* whenFalse)
    {
        return condition ? whenTrue : whenFalse;
    }
}

float freeDelayTimeMs (float timeValue) noexcept
{
    // The curve runs from 0 at timeValue 0 to 1 at timeValue 1, which is 30 ms to 1000 ms; the
    // delay-time cases below scale the slider by 0.8, so a full slider stops at timeValue 0.8.
    return exponentialCurve (timeValue, 10.0f, 2.0f, oneOver99) * 970.0f + 30.0f;
}

juce::String freeDelayTimeText (float timeValue)
{
    // Truncated: 82.02 ms reads "82 ms".
    return juce::String ((int) freeDelayTimeMs (timeValue)) + " ms";
}

double convertParameterValue (double value, int index)
{
    switch (index)
    {
        // Scaling by 5.999 keeps a full-scale 1.0 at mode 5, giving six modes, 0 to 5, which show
        // as A to F.
        case 0:  return (double) (int) (value * 5.999);
        case 4:  return exponentialCurve ((float) value, 2.0f, 3.0f, oneOver7);
        case 6:
        case 9:
        case 10:
        case 34:
        case 35:
        case 47: return onOff (value);
        // The range is 0.1 Hz to 50 Hz; at 0.5: 2^2 - 1 = 3, 3 / 15 = 0.2, 0.2 * 49.9 + 0.1 =
        // 10.08 Hz.
        case 7:  return (double) exponentialCurve ((float) value, 2.0f, 4.0f, oneOver15) * 49.9 + 0.1;
        case 11:
        case 29: return decibelsWithSilentZero (value);
        // Whole semitones from 0 to 24; 0.5 gives 12.
        case 30: return (double) (int) (value * 24.999);
        case 31:
        // The result is 1 to 4; the default 0.5 gives 2.9995, which truncates to 2.
        case 32: return (double) (int) (value * 3.999 + 1.0);
        // The range is 1000 Hz to 192000 Hz, the internal rate, at 1.
        case 38: return exponentialCurve ((float) value, 10.0f, 3.0f, oneOver999) * 191000.0f + 1000.0f;
        case 39: return exponentialCurve ((float) value, 10.0f, 2.0f, oneOver99) * 390.0f + 10.0f;
        case 40:
        case 41: return 24.0 * value - 12.0;
        case 42:
        case 43: return 0.8 * value;
        // The range is -30 dB at 0 to 0 dB at 1.
        case 44: return 30.0 * value - 30.0;
        // The range is 400 Hz to 16000 Hz.
        case 45: return exponentialCurve ((float) value, 10.0f, 2.0f, oneOver99) * 15600.0f + 400.0f;
        default: return value;
    }
}

juce::String parameterValueToText (float value, int index)
{
    const auto a = convertParameterValue ((double) value, index);

    // The switch texts test the normalised value, not the engine value, so between 0 and 1
    // some of them read differently from what the engine does; at 0 and 1 they agree.
    switch (index)
    {
        case 0:  return juce::String::charToString ((juce::juce_wchar) ('A' + (int) a));
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
        case 12:
        case 13:
        case 14:
        case 23:
        case 24:
        case 36:
        case 37:
        case 46: return percentText (a);
        case 6:  return word (value == 0.0f, "Up", "Down");
        case 7:  return juce::String (a, 2) + " Hz";
        case 9:  return word (value == 0.0f, "Square", "Triangle");
        case 10:
        case 47: return word (value == 0.0f, "Off", "On");
        case 11:
        case 29:
        case 40:
        case 41:
        case 44: return juce::String (a, 1) + "dB";
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22: return amountPercentText (a);
        // The engine value is passed through unchanged, so 0.5 reads "200 * 0.5" = "100%".
        case 25: return juce::String ((int) (a * 200.0)) + "%";
        case 26:
        case 27:
        case 33: return juce::String (a, 2);
        case 28:
        case 34:
        case 35: return word (value < 0.5f, "Off", "On");
        case 30: return juce::String ((int) a) + " semitones";
        case 31: return juce::String ((int) a) + "x";
        case 32: return juce::String ((int) a) + " Oct";
        case 38:
        case 45: return frequencyText (a);
        case 39: return juce::String ((int) a) + " Hz";
        case 42:
        // a is already scaled by 0.8, so it goes straight to the delay curve.
        case 43: return freeDelayTimeText ((float) a);
        case 48: return word (value < 0.5f, "Mono", "Poly");
        case 49: return word (value < 0.5f, "Free", "Sync");
        case 50: return word (value < 0.5f, "Soft", "Click");
        default: return juce::String (a, 2);
    }
}

// Output's 0.82 gives 46 * 0.82 - 40 = -2.28 dB. The 0.5 of the switches passes onOff's threshold,
// so those switches start on.
const double parameterDefaults[numParameters] = {
    0.0, 0.5, 0.5,  0.5, 0.5, 0.0, 0.5, 0.5, 0.0, 0.5,  // Mode .. LfoWaveform
    0.5, 0.82, 1.0, 0.0, 0.0,                           // SampleAndHold .. NotePitch
    0.5, 0.5, 0.5,  0.5, 0.5, 0.5, 0.5, 0.5,            // XFreqB .. XFbE
    0.0, 0.0, 0.5,  0.0, 0.0, 0.0, 0.0, 0.5,            // MatrixShFilter .. PitchBend
    0.5, 0.5, 0.5,  0.5, 0.5,                           // ArpRepeat .. ArpActive
    0.0, 0.0, 1.0,  0.0, 0.5, 0.5,                      // FxFold .. FxHigh
    0.5, 0.5, 0.5,  0.5, 0.0, 0.0,                      // DelayLeft .. DelaySync
    0.0, 0.0, 0.0                                       // PolyMode, RetriggerLfo, ClickMode
};
