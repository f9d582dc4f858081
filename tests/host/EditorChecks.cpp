// The editor as a host shows it: opened in a real window, drawn, photographed and closed again.
//
// With QUORVELLE_EDITOR_SCREENSHOT naming a file, the picture of the window is also saved there
// as PNG (that is how the README's screenshot is made). Without a display the check has nothing
// to open and passes without looking.

#include "HostCheck.h"
#include "ScreenCapture.h"

#include <iostream>

namespace
{
    constexpr int editorWidth = 1530, editorHeight = 1050;

    void runMessageLoopFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** The editor's drawing: a lit corner mark on an opaque background that is not one flat
        colour (an X window the plug-in never drew into stays black). */
    bool looksDrawn (const juce::Image& picture)
    {
        const auto corner = picture.getPixelAt (editorWidth - 4, editorHeight - 4).getBrightness();
        const auto besideCorner = picture.getPixelAt (editorWidth - 38, editorHeight - 4).getBrightness();
        auto brightest = 0.0f, darkest = 1.0f;

        for (int y = 0; y < editorHeight; y += 25)
        {
            for (int x = 0; x < editorWidth; x += 25)
            {
                const auto brightness = picture.getPixelAt (x, y).getBrightness();
                brightest = juce::jmax (brightest, brightness);
                darkest = juce::jmin (darkest, brightness);
            }
        }

        return corner > besideCorner + 0.1f && brightest - darkest > 0.3f;
    }
}

HOST_CHECK (editorWindow)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::cout << "    (no display: nothing to open)" << std::endl;
        return;
    }

    auto instance = session.createInstance (48000.0, 512);

    if (instance == nullptr)
        return;

    session.expect (instance->hasEditor(), "the plug-in has an editor");
    std::unique_ptr<juce::AudioProcessorEditor> window (instance->createEditorIfNeeded());

    if (! session.expect (window != nullptr, "the editor opens"))
        return;

    window->setTopLeftPosition (0, 0);
    window->addToDesktop (0);
    window->setVisible (true);
    runMessageLoopFor (2000);

    const auto area = window->getScreenBounds();
    session.expectEquals (area.getWidth(), editorWidth, "window width at 100 %");
    session.expectEquals (area.getHeight(), editorHeight, "window height at 100 %");

    const auto picture = captureScreenArea (area);

    if (session.expect (picture.isValid(), "the screen can be read back"))
    {
        session.expect (looksDrawn (picture), "the editor has drawn its window");

        if (const auto target = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_EDITOR_SCREENSHOT", {});
            target.isNotEmpty())
        {
            const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (target));
            juce::PNGImageFormat png;
            file.deleteFile();

            if (auto stream = file.createOutputStream())
                session.expect (png.writeImageToStream (picture, *stream), "the screenshot is written");

            std::cout << "    screenshot: " << file.getFullPathName() << std::endl;
        }
    }

    instance->editorBeingDeleted (window.get());
    window.reset();
    runMessageLoopFor (200);

    session.expect (instance->getActiveEditor() == nullptr, "no editor is left open");
    instance.reset();
}
