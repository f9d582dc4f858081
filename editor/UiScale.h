#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The editor's fixed layout size in logical pixels; every scale applies to it as a whole. */
constexpr int editorLayoutWidth = 1530;
constexpr int editorLayoutHeight = 1050;

/** Logical pixels kept free on each axis when the editor is fitted to the display. */
constexpr int displayMargin = 120;

/** The smallest scale the editor is ever shown at, whatever the display or the settings file say. */
constexpr double minimumUiScale = 0.5;

/** The largest scale at which the editor plus the margins fits usableArea, but at least 0.5. */
double getMaximumUiScale (juce::Rectangle<int> usableArea);

/** The largest scale at which the editor plus the margins fits the usable area of the primary
    display (at least 0.5), or 1.0 when the desktop has no primary display. Message thread. */
double getMaximumUiScale();

/** The scale the editor shows at: uiScalingPercent / 100 capped by maximumScale, and never below
    0.5 (a stored percentage of 0 or less comes only from an edited settings file). */
float getAppliedUiScale (double maximumScale, int uiScalingPercent);

/** Builds the scale menu ("75%" to "150%", ids 1 to 9) and opens it at the mouse position. An
    entry is enabled when it is at most maximumScale x 100, and ticked when it is the stored
    percentage of pluginSettings. The chosen percentage goes to onScaleChosen; dismissing the
    menu calls nothing. */
void showUiScaleMenu (juce::LookAndFeel* lookAndFeel, float maximumScale,
                      std::function<void (int percentage)> onScaleChosen);

/** Maps the scale menu's item ids 1 to 9 to their percentages and calls onScaleChosen with it;
    any other result (0 when the menu was dismissed) does nothing. */
void handleUiScaleMenuResult (int result, const std::function<void (int percentage)>& onScaleChosen);
