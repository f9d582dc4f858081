/*
 * Gives a name to each of the 51 parameter positions, 0 to 50, with no gaps. The same numbers
 * index ParameterHandover's values and its 64-bit dirty mask, MidiLearnMap's words, and the
 * parameter layout. Changing one constant without moving its ID in parameterIds makes these
 * disagree about which parameter is meant.
 */
#pragma once

/** The parameter indices that the processor, its tests and its benchmark address by name; each
    is the position of its ID in parameterIds. */
namespace ParameterIndex
{
    constexpr int mode = 0;
    constexpr int tune = 1;
    constexpr int decay = 2;
    constexpr int width = 3;
    constexpr int sweepSpeed = 4;
    constexpr int sweepRange = 5;
    constexpr int sweepDirection = 6;
    constexpr int lfoSpeed = 7;
    constexpr int lfoDepth = 8;
    constexpr int lfoWaveform = 9;
    constexpr int sampleAndHold = 10;
    constexpr int output = 11;
    constexpr int velocity = 12;
    constexpr int noteVelocity = 13;
    constexpr int notePitch = 14;
    constexpr int xFreqB = 15;
    constexpr int xModB = 16;
    constexpr int xFreqC = 17;
    constexpr int xFreqD = 18;
    constexpr int xEgD = 19;
    constexpr int xFreqE = 20;
    constexpr int xModE = 21;
    constexpr int xFbE = 22;
    constexpr int matrixShFilter = 23;
    constexpr int matrixShDecay = 24;
    constexpr int matrixShPitch = 25;
    constexpr int matrixLfoFilter = 26;
    constexpr int matrixLfoDecay = 27;
    constexpr int lfo10x = 28;
    constexpr int noiseMix = 29;
    constexpr int pitchBend = 30;
    constexpr int arpRepeat = 31;
    constexpr int arpOct = 32;
    /* EngineReadout::follow keeps a readout copy of this and of arpSync. */
    constexpr int arpSpeed = 33;
    constexpr int arpSync = 34;
    constexpr int arpActive = 35;
    constexpr int fxFold = 36;
    constexpr int fxDistort = 37;
    constexpr int fxRedux = 38;
    constexpr int fxHiPass = 39;
    constexpr int fxLow = 40;
    constexpr int fxHigh = 41;
    /* delayLeft and delayRight share one case in EngineReadout::follow, which picks the stored
       time by comparing with delayLeft. */
    constexpr int delayLeft = 42;
    constexpr int delayRight = 43;
    constexpr int delayFb = 44;
    constexpr int delayHigh = 45;
    constexpr int delayMix = 46;
    constexpr int delaySync = 47;
    constexpr int polyMode = 48;
    constexpr int retriggerLfo = 49;
    /* The last index, which MidiLearnMap's range checks also treat as the highest. */
    constexpr int clickMode = 50;
}
