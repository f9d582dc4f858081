#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/**
    The editor's few contacts with the desktop that need a real display: the primary display's
    usable area, the mouse buttons and modifier keys as the system reports them right now, and
    opening a pop-up menu.

    Everything goes through one process-wide instance, so that tests can put a scripted desktop
    in its place and drive the editor without a window system. Message thread only.
*/
class DesktopAccess
{
public:
    DesktopAccess() = default;
    virtual ~DesktopAccess() = default;

    /** The usable area (the display less the task bar and similar) of the primary display, in
        logical pixels, or nothing when the desktop has no primary display. */
    virtual std::optional<juce::Rectangle<int>> getPrimaryUsableArea();

    /** The modifier keys and mouse buttons held down at this moment, not those of an event. */
    virtual juce::ModifierKeys getRealtimeModifiers();

    /** Opens the menu asynchronously at the mouse position with default options; onResult gets
        the chosen item id, or 0 when the menu is dismissed. */
    virtual void showMenu (juce::PopupMenu menu, std::function<void (int)> onResult);

    /** Closes every pop-up menu still open, first taking their look and feel from them, so
        that an editor may go while one of its menus is open: the menu's result then arrives
        as 0, and its look and feel is not used after the editor has deleted it. */
    virtual void dismissMenus();

    /** The desktop access in use: the real desktop unless a replacement is installed. */
    static DesktopAccess& get();

    /** Makes replacement the desktop access in use (tests); nullptr restores the real desktop.
        The caller keeps ownership and must restore before the replacement is destroyed. */
    static void replace (DesktopAccess* replacement);

private:
    JUCE_DECLARE_NON_COPYABLE (DesktopAccess)
};
