// Entry point of the plug-in tests. Before JUCE starts, HOME points at a fresh temporary folder,
// so that nothing a processor or editor writes (settings, presets) touches a real user's files.

#include "tools/common/ThrowawayHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const ThrowawayHome home ("quorvelle-tests-");
    testing::InitGoogleTest (&argc, argv);

    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
