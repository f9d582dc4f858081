#include "ProcessorTestSupport.h"

#include <cmath>

namespace
{
    constexpr int dottedQuarterAt120 = 144000;
}

/** The arpeggiator's countdown, started by a note, tells exactly how many internal samples were
    rendered from the chunk in which the note was handled to the end of the block. */
class AudioCallbackTest : public ProcessorTest
{
protected:
    int renderedSinceArpeggioStart() const
    {
        return processor.scheduler.running ? dottedQuarterAt120 - processor.scheduler.countdown : -1;
    }
};

TEST_F (AudioCallbackTest, RendersOneExtraSampleFirstThenExactlyTheBlockAt48kHz)
{
    processor.prepareToPlay (48000.0, 512);

    render (512, midiAt (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0));
    EXPECT_EQ (renderedSinceArpeggioStart(), 2049);
    EXPECT_EQ (processor.resamplerL.numBuffered, 1);
    EXPECT_EQ (processor.resamplerR.numBuffered, 1);

    render (512);
    EXPECT_EQ (renderedSinceArpeggioStart(), 2049 + 2048);
    EXPECT_EQ (processor.resamplerL.numBuffered, 1);
}

TEST_F (AudioCallbackTest, HandsEachEventOverBeforeTheFirstChunkWhoseMidiLimitReachesIt)
{
    // At 44100 Hz the first 512-sample block renders 34 chunks of 64 and one of 54; their MIDI
    // limits are 14, 28, ..., 476, then 488. An event after 488 waits for the end of the block.
    struct Case { double sampleRate; int position; int rendered; };

    const Case cases[] = {
        { 44100.0, 0, 2230 },   { 44100.0, 14, 2230 },  { 44100.0, 15, 2166 },
        { 44100.0, 476, 118 },  { 44100.0, 477, 54 },   { 44100.0, 488, 54 },
        { 44100.0, 489, -1 },   { 44100.0, 511, -1 },
        { 48000.0, 496, 129 },  { 48000.0, 511, 65 },
    };

    for (const auto& c : cases)
    {
        QuorvelleAudioProcessor fresh;
        fresh.prepareToPlay (c.sampleRate, 512);

        juce::AudioBuffer<float> buffer (2, 512);
        auto midi = midiAt (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), c.position);
        fresh.processBlock (buffer, midi);

        const auto rendered = fresh.scheduler.running ? dottedQuarterAt120 - fresh.scheduler.countdown : -1;
        EXPECT_EQ (rendered, c.rendered) << c.sampleRate << " Hz, event at " << c.position;
        EXPECT_TRUE (midi.isEmpty());

        if (c.rendered < 0)
        {
            EXPECT_EQ (fresh.scheduler.heldNotes.size(), 1u) << "handled after the last chunk";
            fresh.processBlock (buffer, midi);
            EXPECT_TRUE (fresh.scheduler.running) << "and started by the next block";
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
    EXPECT_EQ (processor.scheduler.bpm.load(), 120.0f) << "no position: the tempos stay as they were";
    EXPECT_EQ (processor.voices[0].delay.bpm, 130.0f);

    playHead.hasPosition = true;
    render (512);
    EXPECT_EQ (processor.scheduler.bpm.load(), 120.0f) << "a position without a tempo counts as 120 BPM";

    for (const auto& voice : processor.voices)
        EXPECT_EQ (voice.delay.bpm, 120.0f);

    struct Case { double bpm; int stepSamples; };

    // The synced dotted quarter at 192 kHz; lengths use the tempo truncated to whole BPM, and a
    // tempo below 1 BPM as 1 BPM.
    const Case cases[] = { { 240.0, 72000 }, { 120.4, 144000 }, { 60.0, 288000 }, { 0.5, 17280000 }, { 0.0, 17280000 } };

    for (const auto& c : cases)
    {
        playHead.bpm = c.bpm;
        render (512);
        EXPECT_EQ (processor.scheduler.bpm.load(), (float) c.bpm);
        EXPECT_EQ (processor.scheduler.stepSamples.load(), c.stepSamples) << c.bpm << " BPM";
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
