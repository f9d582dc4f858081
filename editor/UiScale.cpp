#include "UiScale.h"

#include "editor/DesktopAccess.h"
#include "processor/PluginSettings.h"

#include <algorithm>
#include <array>

namespace
{
    // Item id n is the entry at index n - 1. There is no 85 % or 95 %: after 80 the steps are 10.
    constexpr std::array<int, 9> menuPercentages { 75, 80, 90, 100, 110, 120, 130, 140, 150 };
}

double getMaximumUiScale (juce::Rectangle<int> usableArea)
{
    const auto heightScale = (usableArea.getHeight() - displayMargin) / (double) editorLayoutHeight;
    const auto widthScale = (usableArea.getWidth() - displayMargin) / (double) editorLayoutWidth;

    // On a display too small for half the layout, a smaller editor would only be unusable; at
    // zero or below it would have no area at all.
    return std::max (minimumUiScale, std::min (heightScale, widthScale));
}

double getMaximumUiScale()
{
    if (const auto usableArea = DesktopAccess::get().getPrimaryUsableArea())
        return getMaximumUiScale (*usableArea);

    return 1.0;
}

float getAppliedUiScale (double maximumScale, int uiScalingPercent)
{
    const auto chosen = uiScalingPercent * 0.01;
    const auto scale = (float) std::min (maximumScale, chosen);
    return std::max ((float) minimumUiScale, scale);
}

void showUiScaleMenu (juce::LookAndFeel* lookAndFeel, float maximumScale,
                      std::function<void (int)> onScaleChosen)
{
    const auto limit = maximumScale * 100.0f;
    const auto current = pluginSettings.uiScaling.load();

    juce::PopupMenu menu;
    menu.setLookAndFeel (lookAndFeel);

    for (size_t index = 0; index < menuPercentages.size(); ++index)
    {
        const auto percentage = menuPercentages[index];
        menu.addItem ((int) index + 1, juce::String (percentage) + "%",
                      limit >= (float) percentage, current == percentage);
    }

    DesktopAccess::get().showMenu (std::move (menu),
                                   [onScaleChosen = std::move (onScaleChosen)] (int result)
                                   {
                                       handleUiScaleMenuResult (result, onScaleChosen);
                                   });
}

void handleUiScaleMenuResult (int result, const std::function<void (int)>& onScaleChosen)
{
    if (result < 1 || result > (int) menuPercentages.size())
        return;

    onScaleChosen (menuPercentages[(size_t) result - 1]);
}
