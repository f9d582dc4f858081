/*
 * Implements the real desktop calls as thin forwards to the framework. It also keeps the
 * process-wide replacement pointer, which get checks on each call before falling back to a
 * function-local static real instance.
 */
#include "DesktopAccess.h"

namespace
{
    DesktopAccess* replacementAccess = nullptr;
}

std::optional<juce::Rectangle<int>> DesktopAccess::getPrimaryUsableArea()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;

    return std::nullopt;
}

juce::ModifierKeys DesktopAccess::getRealtimeModifiers()
{
    return juce::ModifierKeys::getCurrentModifiersRealtime();
}

void DesktopAccess::showMenu (juce::PopupMenu menu, std::function<void (int)> onResult)
{
    menu.showMenuAsync (juce::PopupMenu::Options(), std::move (onResult));
}

void DesktopAccess::dismissMenus()
{
    juce::PopupMenu::dismissAllActiveMenus();
}

DesktopAccess& DesktopAccess::get()
{
    static DesktopAccess realDesktop;
    // The pointer is read on every call, so a replace affects the next get.
    return replacementAccess != nullptr ? *replacementAccess : realDesktop;
}

void DesktopAccess::replace (DesktopAccess* replacement)
{
    replacementAccess = replacement;
}
