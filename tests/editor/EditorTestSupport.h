#pragma once

#include "editor/DesktopAccess.h"
#include "editor/QuorvelleAudioProcessorEditor.h"
#include "processor/PluginSettings.h"
#include "processor/QuorvelleAudioProcessor.h"
#include "tests/editor/WidgetTestSupport.h"
#include "tests/processor/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

/**
    A desktop without a window system: its usable area and held modifier keys are whatever the
    test sets, and menus are recorded instead of shown, so a test can read their items and
    choose one through the very callback the editor gave.
*/
class ScriptedDesktop : public DesktopAccess
{
public:
    ScriptedDesktop()           { DesktopAccess::replace (this); }
    ~ScriptedDesktop() override { DesktopAccess::replace (nullptr); }

    std::optional<juce::Rectangle<int>> getPrimaryUsableArea() override   { return usableArea; }
    juce::ModifierKeys getRealtimeModifiers() override                    { return modifiers; }

    void showMenu (juce::PopupMenu menu, std::function<void (int)> onResult) override
    {
        openedMenus.push_back ({ std::move (menu), std::move (onResult) });
    }

    /** Like the real desktop, lets go of the menus' look and feel; the recorded results can
        still be delivered afterwards, as a late click would. */
    void dismissMenus() override
    {
        for (auto& opened : openedMenus)
            opened.menu.setLookAndFeel (nullptr);
    }

    struct OpenedMenu
    {
        juce::PopupMenu menu;
        std::function<void (int)> onResult;
    };

    /** The usable area of the primary display; nothing means no display at all. */
    std::optional<juce::Rectangle<int>> usableArea;

    /** The buttons and keys reported as held down at this moment. */
    juce::ModifierKeys modifiers;

    /** Every menu opened, oldest first. */
    std::vector<OpenedMenu> openedMenus;

    /** The last menu opened; fails the test when none was. */
    OpenedMenu& lastMenu()
    {
        if (openedMenus.empty())
            throw std::runtime_error ("no menu was opened");

        return openedMenus.back();
    }
};

#if JUCE_LINUX || JUCE_WINDOWS
namespace juce
{
    // The framework's own step of its message loop (not in its headers). The test program runs
    // no message loop, so tests that wait for an asynchronous message dispatch it with this.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** Delivers every message posted to the message thread so far. */
inline void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
#endif

/** One line per menu entry: "id text", with " (disabled)" and " (ticked)" where they apply; a
    separator is "-"; a sub-menu is its title followed by its own entries indented by two spaces. */
inline std::vector<std::string> describeMenu (const juce::PopupMenu& menu, const std::string& indent = {})
{
    std::vector<std::string> lines;

    for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next();)
    {
        const auto& item = iterator.getItem();

        if (item.isSeparator)
        {
            lines.push_back (indent + "-");
        }
        else if (item.subMenu != nullptr)
        {
            lines.push_back (indent + item.text.toStdString());

            for (auto& line : describeMenu (*item.subMenu, indent + "  "))
                lines.push_back (line);
        }
        else
        {
            lines.push_back (indent + std::to_string (item.itemID) + " " + item.text.toStdString()
                             + (item.isEnabled ? "" : " (disabled)") + (item.isTicked ? " (ticked)" : ""));
        }
    }

    return lines;
}

/** A fresh user folder, a processor made in it, and its editor as a host opens it. */
class EditorTest : public testing::Test
{
protected:
    EditorTest()
    {
        openEditor();
    }

    ~EditorTest() override
    {
        closeEditor();
    }

    void openEditor()
    {
        editor.reset (dynamic_cast<QuorvelleAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
    }

    void closeEditor()
    {
        if (editor != nullptr)
            processor->editorBeingDeleted (editor.get());

        editor.reset();
    }

    /** The editor's child of type Child whose bounds are exactly bounds, or null. */
    template <typename Child>
    Child* findChild (juce::Rectangle<int> bounds) const
    {
        for (auto* child : editor->getChildren())
            if (auto* typed = dynamic_cast<Child*> (child); typed != nullptr && child->getBounds() == bounds)
                return typed;

        return nullptr;
    }

    /** The editor's children of type Child, in z-order. */
    template <typename Child>
    std::vector<Child*> findChildren() const
    {
        std::vector<Child*> found;

        for (auto* child : editor->getChildren())
            if (auto* typed = dynamic_cast<Child*> (child))
                found.push_back (typed);

        return found;
    }

    juce::Label& readoutLabel() const   { return *findChild<juce::Label> ({ 1090, 994, 400, 40 }); }
    juce::Label& presetLabel() const    { return *findChild<juce::Label> ({ 525, 994, 480, 40 }); }
    ModalOverlay& overlay() const       { return *findChildren<ModalOverlay>().front(); }

    /** A mouse event at (x, y) in component's own coordinates, as the framework delivers it. */
    static juce::MouseEvent mouseEventAt (juce::Component& component, int x, int y)
    {
        return ::mouseEventAt (component, { (float) x, (float) y });
    }

    /** Presses on component (the editor itself, a control or a label) at (x, y). */
    void pressOn (juce::Component& component, int x = 1, int y = 1)
    {
        editor->mouseDown (mouseEventAt (component, x, y));
    }

    float parameterValue (int index) const
    {
        return processor->getParameters()[index]->getValue();
    }

    void setParameter (int index, float value)
    {
        processor->getParameters()[index]->setValueNotifyingHost (value);
    }

    /** The process-wide scale starts at its default, as in a fresh process; the processor's
        construction writes it to the new user folder. */
    struct DefaultSettings
    {
        DefaultSettings() { pluginSettings.uiScaling = 100; }
    };

    TemporaryHome home;
    DefaultSettings defaultSettings;
    ScriptedDesktop desktop;
    std::unique_ptr<QuorvelleAudioProcessor> processor { std::make_unique<QuorvelleAudioProcessor>() };
    std::unique_ptr<QuorvelleAudioProcessorEditor> editor;
};
