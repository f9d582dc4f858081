/*
 * Checks what a newly built processor shows a host and how its host-facing calls behave. It covers
 * the published parameters and their defaults, how each parameter compares with the framework's
 * own float parameter, the named index constants, the starting state of the scheduler and voices,
 * the bus layouts, program handling, prepareToPlay's handling of sample rates, and parameter text
 * length. Each test gets a fresh processor from the ProcessorTest fixture and drives it through
 * public calls and render, which runs one processBlock.
 */
#include "ProcessorTestSupport.h"

#include <limits>

namespace
{
    /** The defaults written out independently of the table the plug-in builds from: 0.82 for
        Output, 1 for Velocity and FxRedux, 0 for Mode, the switches and the amounts that start
        off, 0.5 for every other parameter. */
    float expectedDefault (int index)
    {
        // Exact float literals are returned so that the callers can compare with EXPECT_EQ: any
        // parameter whose default is not listed here must start at exactly 0.5f.
        switch (index)
        {
            case 11:
                return 0.82f;

            case 12: case 38:
                return 1.0f;

            case 0:  case 5:  case 8:  case 13: case 14: case 23: case 24: case 26: case 27:
            case 28: case 29: case 36: case 37: case 39: case 46: case 47: case 48: case 49: case 50:
                return 0.0f;

            default:
                return 0.5f;
        }
    }
}

using ProcessorLifecycleTest = ProcessorTest;

TEST_F (ProcessorLifecycleTest, PublishesTheFiftyOneParametersInTableOrderWithTheirDefaults)
{
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), numParameters);

    // Every parameter must be a ranged parameter with version hint 1, no unit label and a linear
    // 0..1 range in steps of 0.0001.
    for (int index = 0; index < numParameters; ++index)
    {
        const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), parameterIds[index]);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (100), parameterNames[index]);
        EXPECT_EQ (parameter->getLabel(), juce::String());
        EXPECT_EQ (parameter->getNormalisableRange().start, 0.0f);
        EXPECT_EQ (parameter->getNormalisableRange().end, 1.0f);
        EXPECT_EQ (parameter->getNormalisableRange().interval, 0.0001f);
        EXPECT_EQ (parameter->getNormalisableRange().skew, 1.0f);
        // The id is streamed into the failure message so that a wrong default names its parameter.
        EXPECT_EQ (parameter->getValue(), expectedDefault (index)) << parameterIds[index];
        EXPECT_EQ (parameters[index]->getDefaultValue(), expectedDefault (index));
        // The processor's own value copy must agree with the parameter object, not just the
        // host-facing value.
        EXPECT_EQ (processor.getParameterValue (index), expectedDefault (index));
    }

    // 0.819999993f is the same single-precision value as 0.82f. This checks that the stored value
    // is exactly that float, not some value near it.
    EXPECT_EQ (processor.getParameterValue (11), 0.819999993f);
}

TEST_F (ProcessorLifecycleTest, EachParameterShowsAHostWhatTheFrameworksFloatParameterWould)
{
    // The parameters keep their own value only to keep a NaN out; everything a host or the
    // parameter tree sees is what the framework's float parameter of the same making shows.
    for (int index = 0; index < numParameters; ++index)
    {
        SCOPED_TRACE (parameterIds[index]);
        auto& parameter = *processor.getParameters()[index];
        // The reference is built from the separate parameterDefaults table with the same id, name,
        // range and category. Any difference in the compared behaviour therefore comes from the
        // processor's parameter class.
        juce::AudioParameterFloat reference (juce::ParameterID { parameterIds[index], 1 }, parameterNames[index],
                                             juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f), (float) parameterDefaults[index],
                                             juce::AudioParameterFloatAttributes().withCategory (juce::AudioProcessorParameter::genericParameter));
        // The calls go through the base parameter interface, the way a host reaches them.
        auto& referenceParameter = static_cast<juce::AudioProcessorParameter&> (reference);

        EXPECT_EQ (parameter.getNumSteps(), referenceParameter.getNumSteps());
        EXPECT_EQ (parameter.isDiscrete(), referenceParameter.isDiscrete());
        EXPECT_EQ (parameter.isBoolean(), referenceParameter.isBoolean());
        EXPECT_EQ (parameter.getCategory(), referenceParameter.getCategory());
        EXPECT_EQ (parameter.isAutomatable(), referenceParameter.isAutomatable());
        EXPECT_EQ (parameter.isMetaParameter(), referenceParameter.isMetaParameter());
        EXPECT_EQ (parameter.getDefaultValue(), referenceParameter.getDefaultValue());
        EXPECT_EQ (parameter.getValueForText ("0.25"), referenceParameter.getValueForText ("0.25"));

        // The list includes values outside 0..1 and infinity. Whatever the framework does with
        // them, the processor's parameter must end at the same value.
        for (const auto value : { 0.0f, 0.123456f, 0.5f, 0.99995f, 1.0f, 1.5f, -0.25f, std::numeric_limits<float>::infinity() })
        {
            parameter.setValue (value);
            referenceParameter.setValue (value);
            EXPECT_EQ (parameter.getValue(), referenceParameter.getValue()) << value;
        }
    }
}

TEST_F (ProcessorLifecycleTest, NamedParameterIndicesAddressTheParametersOfTheirNames)
{
    struct Case { int index; const char* id; };

    const Case cases[] = {
        { mode, "Mode" }, { tune, "Tune" }, { decay, "Decay" },
        { width, "Width" }, { sweepSpeed, "SweepSpeed" }, { sweepRange, "SweepRange" },
        { sweepDirection, "SweepDirection" }, { lfoSpeed, "LfoSpeed" }, { lfoDepth, "LfoDepth" },
        { lfoWaveform, "LfoWaveform" }, { sampleAndHold, "SampleAndHold" }, { output, "Output" },
        { velocity, "Velocity" }, { noteVelocity, "NoteVelocity" }, { notePitch, "NotePitch" },
        { xFreqB, "XFreqB" }, { xModB, "XModB" }, { xFreqC, "XFreqC" },
        { xFreqD, "XFreqD" }, { xEgD, "XEgD" }, { xFreqE, "XFreqE" },
        { xModE, "XModE" }, { xFbE, "XFbE" }, { matrixShFilter, "MatrixShFilter" },
        { matrixShDecay, "MatrixShDecay" }, { matrixShPitch, "MatrixShPitch" }, { matrixLfoFilter, "MatrixLfoFilter" },
        { matrixLfoDecay, "MatrixLfoDecay" }, { lfo10x, "Lfo10x" }, { noiseMix, "NoiseMix" },
        { pitchBend, "PitchBend" }, { arpRepeat, "ArpRepeat" }, { arpOct, "ArpOct" },
        { arpSpeed, "ArpSpeed" }, { arpSync, "ArpSync" }, { arpActive, "ArpActive" },
        { fxFold, "FxFold" }, { fxDistort, "FxDistort" }, { fxRedux, "FxRedux" },
        { fxHiPass, "FxHiPass" }, { fxLow, "FxLow" }, { fxHigh, "FxHigh" },
        { delayLeft, "DelayLeft" }, { delayRight, "DelayRight" }, { delayFb, "DelayFb" },
        { delayHigh, "DelayHigh" }, { delayMix, "DelayMix" }, { delaySync, "DelaySync" },
        { polyMode, "PolyMode" }, { retriggerLfo, "RetriggerLfo" }, { clickMode, "ClickMode" },
    };

    // Each named constant must index the id of the same name. Reordering the table without
    // updating the constants fails here.
    for (const auto& c : cases)
        EXPECT_STREQ (parameterIds[c.index], c.id);
}

TEST_F (ProcessorLifecycleTest, StartsWithoutPresetsWithTheArpeggiatorOnAndSyncedAtADottedQuarter)
{
    EXPECT_TRUE (processor.scheduler.arpActive);
    EXPECT_TRUE (processor.scheduler.sync);
    EXPECT_FALSE (processor.scheduler.poly);
    EXPECT_EQ (processor.scheduler.repeats, 2);
    EXPECT_EQ (processor.scheduler.octaves, 2);
    // The engine runs at 192 kHz before any prepareToPlay. 144000 samples at that rate give steps
    // of 0.75 s.
    EXPECT_EQ (processor.scheduler.sampleRate, 192000);
    EXPECT_EQ (processor.scheduler.stepSamples, 144000);

    EXPECT_EQ (processor.getProgramName (0), "-----");
    EXPECT_EQ (processor.getCurrentPresetCategory(), juce::String());
    // No host rate has been recorded yet, so the host-to-engine ratio starts at 1.
    EXPECT_EQ (processor.resampleRatio.load(), 1.0);
    EXPECT_EQ (processor.getMidiLearnParameter(), -1);
    EXPECT_TRUE (processor.getMidiLearnEntries().empty());

    for (auto& voice : processor.voices)
    {
        EXPECT_EQ (voice.sampleRate, 192000);
        // Output's default has been copied into each voice's raw parameters at construction.
        EXPECT_EQ (voice.rawParams[11], 0.819999993f) << "the defaults reached every voice";
    }
}

TEST_F (ProcessorLifecycleTest, NamesItselfAndDeclaresMidiInOnlyWithoutTail)
{
    EXPECT_EQ (processor.getName(), "Quorvelle");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());

    // There is no input bus and exactly one stereo output named "Output".
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST_F (ProcessorLifecycleTest, HasOneProgramWhateverTheIndex)
{
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Both calls use out-of-range indices. Renaming still reaches the single program, and the
    // current program stays 0.
    processor.changeProgramName (7, "Berlin Club Kick");
    processor.setCurrentProgram (3);

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Berlin Club Kick");
    EXPECT_EQ (processor.getProgramName (3), "Berlin Club Kick");
}

TEST_F (ProcessorLifecycleTest, PrepareToPlayOnlyRecordsTheRateRatio)
{
    // A note is started first so that the voice and resampler hold non-zero state. This lets the
    // test check below that prepareToPlay leaves that state untouched.
    render (64, midiAt (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0));
    const auto activity = processor.voices[0].activityLevel.load();
    const auto envelope = processor.voices[0].ampEnv.value;
    const auto buffered = processor.resamplerL.numBuffered;
    ASSERT_GT (activity, 0.0f);

    struct Case { double sampleRate; double ratio; };

    // The ratio is 192000 divided by the host rate, for example 192000 / 44100 ≈ 4.3537 and 192000
    // / 768000 = 0.25. The 96000 case comes last, leaving 2.0 for the next loop.
    for (const auto& c : { Case { 48000.0, 4.0 }, Case { 44100.0, 4.35374149659864 }, Case { 768000.0, 0.25 }, Case { 96000.0, 2.0 } })
    {
        processor.prepareToPlay (c.sampleRate, 512);
        EXPECT_DOUBLE_EQ (processor.resampleRatio.load(), c.ratio);
    }

    // Each of these rates is refused and the ratio stays at 2.0. This includes 5 Hz, which would
    // need a ratio of 38400, while 6 Hz below is accepted.
    for (const auto unusable : { 0.0, -48000.0, 5.0, std::numeric_limits<double>::denorm_min(), std::nan (""),
                                 1.0e11, 1.0e300, std::numeric_limits<double>::infinity() })
    {
        processor.prepareToPlay (unusable, 512);
        EXPECT_DOUBLE_EQ (processor.resampleRatio.load(), 2.0) << unusable << " Hz cannot be served, so the ratio stays";
    }

    EXPECT_EQ (processor.voices[0].activityLevel.load(), activity) << "a sounding voice is not reset";
    EXPECT_EQ (processor.voices[0].ampEnv.value, envelope);
    EXPECT_EQ (processor.resamplerL.numBuffered, buffered);

    // A rate just above the one whose single host sample would overfill a rendering pass is
    // still served, and its block renders without writing past a buffer.
    processor.prepareToPlay (6.0, 512);
    // 192000 / 6 = 32000 engine samples per host sample. Rendering three host samples here must
    // not write past any buffer.
    EXPECT_DOUBLE_EQ (processor.resampleRatio.load(), 32000.0);
    render (3, {});
}

TEST_F (ProcessorLifecycleTest, AcceptsOnlyNoInputAndOneStereoOutput)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        juce::Array<Set> inputs;
        juce::Array<Set> outputs;
        bool supported;
    };

    // A disabled input counts as no input. A mono, surround or missing output is refused, and so
    // is any real input.
    const Case cases[] = {
        { {}, { Set::stereo() }, true },
        { { Set::disabled() }, { Set::stereo() }, true },
        { {}, { Set::mono() }, false },
        { { Set::stereo() }, { Set::stereo() }, false },
        { {}, { Set::create5point1() }, false },
        { {}, {}, false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;
        // The channel counts are streamed into the failure message to show which layout failed.
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported)
            << layout.getMainInputChannels() << " in, " << layout.getMainOutputChannels() << " out";
    }
}

TEST_F (ProcessorLifecycleTest, CutsHostTextsToTheLengthAskedFor)
{
    const auto* output = processor.getParameters()[11];

    // At 0.5 Output reads "-17.0dB". Smaller maximum lengths cut it from the end, and 0 leaves an
    // empty string.
    EXPECT_EQ (output->getText (0.5f, 128), "-17.0dB");
    EXPECT_EQ (output->getText (0.5f, 3), "-17");
    EXPECT_EQ (output->getText (0.5f, 0), juce::String());
    // Parameter 0 at full scale gives a one-character text, which fits well within the 1024
    // allowed.
    EXPECT_EQ (processor.getParameters()[0]->getText (1.0f, 1024), "F");
}
