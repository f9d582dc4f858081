/*
 * Checks renderVoices on a single chunk with the arpeggiator routed off: silence with no notes, a
 * held note sounding from the chunk's start, and mono mode freezing voices other than voice 0
 * until poly mode resumes them. Before each test the fixture fills both 128-sample arrays with 7,
 * so samples renderVoices leaves untouched can be told apart from samples it wrote.
 */
#include "ProcessorTestSupport.h"

#include <array>

class ChunkRenderingTest : public ProcessorTest
{
protected:
    std::array<float, 128> left {}, right {};

    void SetUp() override
    {
        route (arpActive, 0.0f);
        left.fill (7.0f);
        right.fill (7.0f);
    }

    // The largest absolute sample over the first count samples of both channels; it is 0 only when
    // every one of them is zero.
    float chunkPeak (int count) const
    {
        auto level = 0.0f;

        for (int i = 0; i < count; ++i)
            level = std::max ({ level, std::abs (left[(size_t) i]), std::abs (right[(size_t) i]) });

        return level;
    }
};

TEST_F (ChunkRenderingTest, IsSilentWithoutNotesAndLeavesTheRestOfTheArraysAlone)
{
    processor.renderVoices (left.data(), right.data(), 64);

    EXPECT_EQ (chunkPeak (64), 0.0f);
    // Only 64 samples were asked for, so index 64 onward, and the right array's last sample, must
    // still hold the fill value 7.
    EXPECT_EQ (left[64], 7.0f);
    EXPECT_EQ (right[127], 7.0f);
}

TEST_F (ChunkRenderingTest, AHeldNoteSoundsFromTheChunksFirstSamples)
{
    processor.scheduler.addHeldNote (60, 1.0f);
    processor.renderVoices (left.data(), right.data(), 64);

    EXPECT_NE (left[1], 0.0f);
    EXPECT_GT (chunkPeak (8), 0.0f);
    // Rendering consumes the held note, so the list is empty after one chunk.
    EXPECT_TRUE (processor.scheduler.heldNotes.empty());
}

TEST_F (ChunkRenderingTest, MonoModeRendersOnlyVoiceZeroAndTheOthersResumeInPolyMode)
{
    route (polyMode, 1.0f);
    // Setting lastVoice to 0 sends the next note to voice 1, which the mono part of this test
    // needs.
    processor.scheduler.lastVoice = 0;
    processor.scheduler.addHeldNote (60, 1.0f); // goes to voice 1
    processor.renderVoices (left.data(), right.data(), 64);
    ASSERT_GT (chunkPeak (64), 0.0f);
    const auto voice1Activity = processor.voices[1].activityLevel.load();

    route (polyMode, 0.0f);
    // Taken after switching to mono, to show that a silent chunk leaves the envelope unchanged.
    const auto voice1Envelope = processor.voices[1].ampEnv.value;

    processor.renderVoices (left.data(), right.data(), 64);
    EXPECT_EQ (chunkPeak (64), 0.0f) << "voice 1 is cut off at once";
    EXPECT_EQ (processor.voices[1].activityLevel.load(), voice1Activity) << "and stands still";
    EXPECT_EQ (processor.voices[1].ampEnv.value, voice1Envelope);

    route (polyMode, 1.0f);
    processor.renderVoices (left.data(), right.data(), 64);
    EXPECT_GT (chunkPeak (64), 0.0f) << "it continues where it stopped";
}
