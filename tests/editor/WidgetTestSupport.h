#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <string>

/** A mouse event at a position inside the component, as the framework would deliver it. It is
    handed straight to the handler under test: routing a real pointer would need a window. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, {},
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false };
}

/** The colour with its alpha, for readable failure messages. */
inline std::string describe (juce::Colour c)
{
    return juce::String::formatted ("(%d, %d, %d, %d)", c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha()).toStdString();
}

inline std::string describe (juce::Rectangle<float> r)
{
    return r.toString().toStdString();
}

/** Rectangles equal to within float rounding. */
inline ::testing::AssertionResult near (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance = 1.0e-3f)
{
    if (std::abs (actual.getX() - expected.getX()) <= tolerance
        && std::abs (actual.getY() - expected.getY()) <= tolerance
        && std::abs (actual.getRight() - expected.getRight()) <= tolerance
        && std::abs (actual.getBottom() - expected.getBottom()) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << describe (actual) << " is not " << describe (expected);
}

/** Where the snapshots of the widgets go: snapshots/ in the build tree, beside the folder of the
    test program. */
inline juce::File snapshotFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory().getParentDirectory().getChildFile ("snapshots");
}
