#include "ProcessorTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    constexpr int dottedQuarterAt120 = 144000;

    /** The arpeggiator's countdown, started by a note, tells exactly how many internal samples
        were rendered from the chunk in which the note was handled to the end of the block; -1
        while no arpeggio runs. */
    int renderedSinceArpeggioStart (const QuorvelleAudioProcessor& processor)
    {
        return processor.scheduler.running ? dottedQuarterAt120 - processor.scheduler.countdown : -1;
    }
}

using AudioCallbackTest = ProcessorTest;

TEST_F (AudioCallbackTest, RendersOneExtraSampleFirstThenExactlyTheBlockAt48kHz)
{
    processor.prepareToPlay (48000.0, 512);

    render (512, midiAt (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0));
    EXPECT_EQ (renderedSinceArpeggioStart (processor), 2049);
    EXPECT_EQ (processor.resamplerL.numBuffered, 1);
    EXPECT_EQ (processor.resamplerR.numBuffered, 1);

    render (512);
    EXPECT_EQ (renderedSinceArpeggioStart (processor), 2049 + 2048);
    EXPECT_EQ (processor.resamplerL.numBuffered, 1);
}

TEST_F (AudioCallbackTest, At44100HzLaterBlocksRender2229Or2230AsTheReadPositionCarriesItsFraction)
{
    // 512 host samples span 2229 + 17/147 internal ones. The first block renders one sample
    // ahead (2230); from then on each block renders what its pull consumed, and the carried
    // fraction adds up to one more sample in the 9th and the 18th following block.
    processor.prepareToPlay (44100.0, 512);
    render (512, midiAt (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0));
    ASSERT_EQ (renderedSinceArpeggioStart (processor), 2230);

    for (int block = 1; block <= 18; ++block)
    {
        const auto before = renderedSinceArpeggioStart (processor);
        render (512);
        EXPECT_EQ (renderedSinceArpeggioStart (processor) - before, block % 9 == 0 ? 2230 : 2229) << "following block " << block;
    }
}

TEST_F (AudioCallbackTest, WhenTheResamplersAlreadyHoldTheBlockNothingIsRenderedAndItsMidiWaits)
{
    // Above 192 kHz a one-sample block needs a new internal sample only every second block;
    // samples already waiting in the resamplers can serve a whole block at any rate. Either
    // way the block's events are handled after the (empty) rendering loop, the block is
    // served from what is buffered, and the note starts with the next block that renders.
    struct Case
    {
        const char* name;
        double sampleRate;
        int blockSize, waiting, blocksBefore, waitingAfter;
        float lastSample;
    };

    const Case cases[] = {
        // The first one-sample block at 384000 Hz renders the two samples its read half-way
        // between them needs; the second reads between the second and the next, already there.
        { "second one-sample block at 384000 Hz", 384000.0, 1, 0, 1, 1, 0.0f },
        { "4000 filtered ones waiting at 44100 Hz", 44100.0, 512, 4000, 0, 1771, 0.9573169f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QuorvelleAudioProcessor fresh;
        fresh.prepareToPlay (c.sampleRate, c.blockSize);

        const std::vector<float> ones ((size_t) c.waiting, 1.0f);
        fresh.resamplerL.pushSamples (ones.data(), c.waiting);
        fresh.resamplerR.pushSamples (ones.data(), c.waiting);

        juce::AudioBuffer<float> buffer (2, c.blockSize);
        juce::MidiBuffer noMidi;

        for (int i = 0; i < c.blocksBefore; ++i)
            fresh.processBlock (buffer, noMidi);

        ASSERT_GE (fresh.resamplerL.numBuffered, (int) (c.blockSize * (192000.0 / c.sampleRate) + 1.0)) << "need of 0 or less";

        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), std::numeric_limits<float>::quiet_NaN(), c.blockSize);

        auto midi = midiAt (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        fresh.processBlock (buffer, midi);

        EXPECT_TRUE (midi.isEmpty());
        EXPECT_EQ (fresh.scheduler.heldNotes.size(), 1u) << "the note was handled";
        EXPECT_FALSE (fresh.scheduler.running) << "but nothing was rendered after it";
        EXPECT_EQ (fresh.resamplerL.numBuffered, c.waitingAfter) << "nothing pushed, the block pulled";
        EXPECT_EQ (fresh.resamplerR.numBuffered, c.waitingAfter);

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < c.blockSize; ++i)
                ASSERT_FALSE (std::isnan (buffer.getSample (channel, i))) << "channel " << channel << " sample " << i;

            EXPECT_NEAR (buffer.getSample (channel, c.blockSize - 1), c.lastSample, 1.0e-5f) << "channel " << channel;
        }

        fresh.processBlock (buffer, midi);
        EXPECT_TRUE (fresh.scheduler.running);
    }
}

TEST_F (AudioCallbackTest, HandsEachEventOverBeforeTheFirstChunkWhoseMidiLimitReachesIt)
{
    // At 44100 Hz the first 512-sample block renders 34 chunks of 64 and one of 54; their MIDI
    // limits are the host positions their ends reach: 14, 29, 44, ..., 470, 485, 499, then 512.
    struct Case { double sampleRate; int position; int rendered; };

    const Case cases[] = {
        { 44100.0, 0, 2230 },   { 44100.0, 14, 2230 },  { 44100.0, 15, 2166 },
        { 44100.0, 476, 182 },  { 44100.0, 485, 182 },  { 44100.0, 486, 118 },
        { 44100.0, 499, 118 },  { 44100.0, 500, 54 },   { 44100.0, 511, 54 },
        { 48000.0, 496, 129 },  { 48000.0, 511, 65 },
    };

    for (const auto& c : cases)
    {
        QuorvelleAudioProcessor fresh;
        fresh.prepareToPlay (c.sampleRate, 512);

        juce::AudioBuffer<float> buffer (2, 512);
        auto midi = midiAt (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), c.position);
        fresh.processBlock (buffer, midi);

        EXPECT_EQ (renderedSinceArpeggioStart (fresh), c.rendered) << c.sampleRate << " Hz, event at " << c.position;
        EXPECT_TRUE (midi.isEmpty());
    }
}

namespace
{
    /** Internal samples rendered from the start of the chunk in which a note at position of a
        block took effect to the end of the block after it, in a fresh instrument at sampleRate
        whose first block, of an odd length, left the resamplers a fraction to carry. The same
        blocks render the same number of internal samples wherever their notes lie, so two
        such counts differ by how much later one note started than the other. */
    int renderedSinceNoteAt (double sampleRate, int blockSize, int position)
    {
        // A synced 8D: the arpeggio's first step is the note, and no second step comes.
        QuorvelleAudioProcessor processor;
        setParameter (processor, arpActive, 1.0f);
        setParameter (processor, arpSync, 1.0f);
        setParameter (processor, arpSpeed, 1.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> warmUp (2, 333);
        juce::MidiBuffer midi;
        processor.processBlock (warmUp, midi);

        const auto stepSamples = processor.scheduler.stepSamples;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), position);

        for (int block = 0; block < 2; ++block, midi.clear())
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            processor.processBlock (buffer, midi);
        }

        return processor.scheduler.running ? stepSamples - processor.scheduler.countdown : -1;
    }
}

TEST (AudioCallbackTiming, EveryNoteStartsWithinOneChunkOfItsPositionAtEveryRate)
{
    // A note takes effect at the start of the chunk whose end reaches its position: up to a
    // chunk early, never later than its position, wherever it lies in the block and whatever
    // the rate. Each pass of a long block counts its chunks from its own first host sample,
    // from which its rendering may start up to two internal samples off (those the resamplers
    // still hold). Blocks of 16384 take several passes below 96 kHz.
    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0 };
    const int blockSizes[] = { 4096, 16384 };
    const int positions[] = { 2000, 3900, 4095, 12000, 16383 };

    for (const auto rate : rates)
    {
        const auto ratio = internalSampleRate / rate;

        for (const auto blockSize : blockSizes)
        {
            const auto reference = renderedSinceNoteAt (rate, blockSize, 0);
            ASSERT_GT (reference, 0) << rate << " Hz, blocks of " << blockSize;

            for (const auto position : positions)
            {
                if (position >= blockSize)
                    continue;

                const auto lateness = (reference - renderedSinceNoteAt (rate, blockSize, position)) / ratio - position;
                const auto where = std::to_string (rate) + " Hz, blocks of " + std::to_string (blockSize) + ", note at " + std::to_string (position);
                EXPECT_LT (lateness, 1.0) << where;
                EXPECT_GE (lateness, -(64.0 + 2.0) / ratio) << where;
            }
        }
    }
}

TEST_F (AudioCallbackTest, HandlesEveryEventOnceEvenWhenManyShareAPosition)
{
    route (arpActive, 0.0f);
    route (polyMode, 1.0f);

    juce::MidiBuffer midi;

    for (int i = 0; i < 3; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 100), 16);

    render (512, midi);
    EXPECT_EQ (processor.scheduler.lastVoice, 3) << "three notes, each dispatched once";
    EXPECT_TRUE (processor.scheduler.heldNotes.empty());
}

TEST_F (AudioCallbackTest, WritesBothChannelsOverTheWholeBlockEvenWhenSilent)
{
    processor.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5f, 512);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (peak (buffer), 0.0f);
}

TEST_F (AudioCallbackTest, ABlockWithoutItsTwoOutputChannelsIsSkipped)
{
    // A host that switched the output bus off has nowhere for the sound to go.
    for (const auto channels : { 0, 1 })
    {
        juce::AudioBuffer<float> buffer (channels, 512);
        auto midi = midiAt (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);

        EXPECT_TRUE (midi.isEmpty());
        EXPECT_EQ (channels == 0 ? 0.0f : buffer.getMagnitude (0, 0, 512), 0.0f);
    }
}

TEST_F (AudioCallbackTest, ServesHostBlocksLargerThanOnePassSeamlessly)
{
    // One huge block must sound like the same stretch cut into ordinary blocks: the passes
    // continue the engine and the resamplers where the previous pass stopped. (Only the
    // rounding of the resampler's read position differs with the length of a pull.)

    for (const auto sampleRate : { 44100.0, 48000.0 })
    {
        for (const auto blockSize : { 16384, 32768 })
        {
            QuorvelleAudioProcessor whole, pieces;

            for (auto* p : { &whole, &pieces })
            {
                p->getParameters()[arpActive]->setValueNotifyingHost (0.0f);
                p->prepareToPlay (sampleRate, blockSize);
            }

            const auto note = juce::MidiMessage::noteOn (1, 48, (juce::uint8) 127);
            juce::AudioBuffer<float> big (2, blockSize);
            auto bigMidi = midiAt (note, 0);
            whole.processBlock (big, bigMidi);

            juce::AudioBuffer<float> small (2, 512);
            auto largestDifference = 0.0f;

            for (int start = 0; start < blockSize; start += 512)
            {
                auto smallMidi = start == 0 ? midiAt (note, 0) : juce::MidiBuffer();
                pieces.processBlock (small, smallMidi);

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 512; ++i)
                        largestDifference = std::max (largestDifference, std::abs (small.getSample (channel, i) - big.getSample (channel, start + i)));
            }

            EXPECT_LT (largestDifference, 1.0e-5f) << sampleRate << " Hz, block of " << blockSize;
            EXPECT_GT (peak (big, blockSize - 4096), 1.0e-3f) << "the note still sounds at the end of the block";
        }
    }
}

TEST_F (AudioCallbackTest, AnEventLateInAHugeBlockIsHandledInItsOwnPass)
{
    processor.prepareToPlay (48000.0, 32768);
    route (arpActive, 0.0f);

    // 8170 host samples fit into one pass at 48000 Hz; a note at 20000 lies in the third pass.
    juce::AudioBuffer<float> buffer (2, 32768);
    auto midi = midiAt (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 20000);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (peak (buffer), peak (buffer, 20000)) << "silence before the note";
    EXPECT_LT (buffer.getMagnitude (0, 0, 19950), 1.0e-6f) << "a chunk and the filter reach a little ahead";
    EXPECT_GT (buffer.getMagnitude (0, 20000, 2000), 0.05f);
}

namespace
{
    /** Reports a position with the given tempo, a position without one, or no position. */
    struct TestPlayHead : juce::AudioPlayHead
    {
        juce::Optional<double> bpm;
        bool hasPosition = true;

        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};

            PositionInfo info;
            info.setBpm (bpm);
            return info;
        }
    };
}

TEST_F (AudioCallbackTest, FollowsTheHostTempoIntoTheArpeggiatorAndEveryDelay)
{
    TestPlayHead playHead;
    processor.setPlayHead (&playHead);

    playHead.hasPosition = false;
    render (512);
    EXPECT_EQ (processor.scheduler.bpm, 120.0f) << "no position: the tempos stay as they were";
    EXPECT_EQ (processor.voices[0].delay.bpm, 130.0f);

    playHead.hasPosition = true;
    render (512);
    EXPECT_EQ (processor.scheduler.bpm, 120.0f) << "a position without a tempo counts as 120 BPM";

    for (const auto& voice : processor.voices)
        EXPECT_EQ (voice.delay.bpm, 120.0f);

    struct Case { double bpm; int stepSamples; };

    // The synced dotted quarter at 192 kHz; lengths use the tempo truncated to whole BPM, and a
    // tempo below 1 BPM as 1 BPM.
    const Case cases[] = { { 240.0, 72000 }, { 120.4, 144000 }, { 60.0, 288000 }, { 0.5, 17280000 } };

    for (const auto& c : cases)
    {
        playHead.bpm = c.bpm;
        render (512);
        EXPECT_EQ (processor.scheduler.bpm, (float) c.bpm);
        EXPECT_EQ (processor.scheduler.stepSamples, c.stepSamples) << c.bpm << " BPM";
        EXPECT_EQ (processor.voices[3].delay.bpm, (float) c.bpm);
    }

    // Synced delays follow the tempo too, never beyond their ten-second lines.
    route (47, 1.0f);
    playHead.bpm = 120.0;
    render (512);
    const auto at120 = processor.voices[0].delay.getDelaySamples (false);
    playHead.bpm = 240.0;
    render (512);
    EXPECT_EQ (processor.voices[0].delay.getDelaySamples (false), at120 / 2);
    playHead.bpm = 0.25;
    render (512);
    EXPECT_EQ (processor.voices[0].delay.getDelaySamples (false), 10 * 192000);

    processor.setPlayHead (nullptr);
}

TEST_F (AudioCallbackTest, ATempoThatIsNoPositiveNumberCountsAsNoTempo)
{
    // A synced arpeggio and synced delays, audible, at 140 BPM; then the host reports a tempo
    // that no music has. The instrument must sound exactly as when the host reports no
    // position: the tempos stay as they were. An infinite tempo used to make every synced step
    // and delay zero samples long, a buzz far above full scale.
    const std::pair<int, float> settings[] = { { arpActive, 1.0f }, { arpSync, 1.0f }, { arpSpeed, 0.2f },
                                               { delaySync, 1.0f }, { delayMix, 0.5f }, { delayFb, 0.5f } };

    const double tempos[] = { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), 0.0, -0.0, -120.0, 1.0e300, 1.0e-300 };

    for (const auto tempo : tempos)
    {
        SCOPED_TRACE (std::to_string (tempo) + " BPM");
        QuorvelleAudioProcessor tested, reference;
        TestPlayHead testedHead, referenceHead;
        tested.setPlayHead (&testedHead);
        reference.setPlayHead (&referenceHead);

        for (auto* p : { &tested, &reference })
        {
            for (const auto& [index, value] : settings)
                ::setParameter (*p, index, value);

            p->prepareToPlay (44100.0, 512);
        }

        auto largestDifference = 0.0f, referencePeak = 0.0f;
        testedHead.bpm = referenceHead.bpm = 140.0;

        for (int block = 0; block < 40; ++block)
        {
            // The first block sets 140 BPM on both; from the second on they differ.
            if (block == 1)
            {
                testedHead.bpm = tempo;
                referenceHead.hasPosition = false;
            }

            juce::AudioBuffer<float> testedOut (2, 512), referenceOut (2, 512);
            auto testedMidi = block == 1 ? midiAt (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 100) : juce::MidiBuffer();
            auto referenceMidi = testedMidi;
            tested.processBlock (testedOut, testedMidi);
            reference.processBlock (referenceOut, referenceMidi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 512; ++i)
                    largestDifference = std::max (largestDifference, std::abs (testedOut.getSample (channel, i) - referenceOut.getSample (channel, i)));

            referencePeak = std::max (referencePeak, peak (referenceOut));
        }

        EXPECT_EQ (largestDifference, 0.0f);
        EXPECT_GT (referencePeak, 0.1f) << "the arpeggio and its echoes sound";
        EXPECT_EQ (tested.scheduler.bpm, 140.0f);

        for (const auto& voice : tested.voices)
            EXPECT_EQ (voice.delay.bpm, 140.0f);

        tested.setPlayHead (nullptr);
        reference.setPlayHead (nullptr);
    }
}

TEST (AudioCallbackResampling, EveryHostRateAndBlockSizeGetsEverySampleOfTheRenderedStream)
{
    // Below a ratio of 2 the read position carries a fraction from block to block, and a block
    // used to render one internal sample too few for its last interpolation, which then held the
    // last sample or read 0: kinks and dropouts on a steady tone. Each block must read what a
    // one-piece conversion of the fully rendered stream reads.
    const double rates[] = { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
    const int blockSizes[] = { 1, 7, 64, 512, 4096 };

    // A steady 1 kHz tone near full scale.
    const std::pair<int, float> tone[] = { { arpActive, 0.0f }, { decay, 1.0f }, { tune, 0.5957f },
                                           { velocity, 1.0f }, { output, 0.87f } };

    const auto startTone = []
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
        return midi;
    };

    for (const auto rate : rates)
    {
        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, blocks of " + std::to_string (blockSize));
            const double ratio = internalSampleRate / rate;
            const int numSamples = std::max (3 * blockSize, (int) (rate * 0.05));

            // Two instruments in step: the same settings, taken over in the same warm-up block.
            QuorvelleAudioProcessor tested, reference;

            for (auto* processor : { &tested, &reference })
            {
                for (const auto& [index, value] : tone)
                    setParameter (*processor, index, value);

                runOneBlock (*processor);
            }

            // The reference stays at the internal rate, where each host sample is one filtered
            // internal sample: the stream that every host rate reads.
            const int streamLength = (int) ((numSamples - 1) * ratio) + 2;
            std::vector<float> stream;

            for (auto midi = startTone(); (int) stream.size() < streamLength; midi.clear())
            {
                juce::AudioBuffer<float> block (2, 64);
                reference.processBlock (block, midi);
                stream.insert (stream.end(), block.getReadPointer (0), block.getReadPointer (0) + 64);
            }

            tested.prepareToPlay (rate, blockSize);
            std::vector<float> output;

            for (auto midi = startTone(); (int) output.size() < numSamples; midi.clear())
            {
                juce::AudioBuffer<float> block (2, blockSize);
                tested.processBlock (block, midi);
                output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
            }

            float worst = 0.0f;

            for (int i = 0; i < numSamples; ++i)
            {
                const double position = i * ratio;
                const auto j = (int) position;
                const auto f = (float) (position - j);
                const float expected = (1.0f - f) * stream[(size_t) j] + f * stream[(size_t) j + 1];
                worst = std::max (worst, std::abs (output[(size_t) i] - expected));
            }

            EXPECT_LT (worst, 1.0e-6f);
            EXPECT_GT (*std::max_element (stream.begin(), stream.end()), 0.5f) << "a tone near full scale";
        }
    }
}
