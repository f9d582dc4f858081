/*
 * Copies what the screen shows in a rectangle into a JUCE RGB image, reading it back through X11
 * on Linux and BSD or through GDI on Windows. Any platform without a reader here gets a null
 * image. A null image also comes back when there is no X display, the area is empty, the X visual
 * is not TrueColor, or the copy fails.
 */
#include "ScreenCapture.h"

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>

juce::Image captureScreenArea (juce::Rectangle<int> area)
{
    // A connection of our own: the plug-in draws through its own, and an X server shows every
    // client's windows in the root window's contents.
    auto* display = XOpenDisplay (nullptr);

    // Nothing can be read without a display or from a zero-sized area, so the result is a null
    // image.
    if (display == nullptr || area.isEmpty())
        return {};

    juce::Image image;

    if (auto* pixels = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                  (unsigned int) area.getWidth(), (unsigned int) area.getHeight(),
                                  AllPlanes, ZPixmap))
    {
        const auto* visual = DefaultVisual (display, DefaultScreen (display));

        // Only TrueColor visuals pack each channel into a fixed bit mask; any other visual class
        // leaves the image null.
        if (visual->c_class == TrueColor)
        {
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            const juce::Image::BitmapData destination (image, juce::Image::BitmapData::writeOnly);

            auto channel = [] (unsigned long pixel, unsigned long mask)
            {
                // Scales a channel to 0..255. For mask 0xf800, mask & -mask is 0x800, so the shift
                // is 11 and the maximum is 31; a field of 31 gives 255. jmax keeps an empty mask
                // from dividing by zero.
                const auto shift = juce::findHighestSetBit ((juce::uint32) (mask & -mask));
                const auto maximum = mask >> shift;
                return (juce::uint8) (((pixel & mask) >> shift) * 255 / juce::jmax (1ul, maximum));
            };

            for (int y = 0; y < area.getHeight(); ++y)
            {
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto pixel = XGetPixel (pixels, x, y);
                    destination.setPixelColour (x, y, juce::Colour (channel (pixel, visual->red_mask),
                                                                    channel (pixel, visual->green_mask),
                                                                    channel (pixel, visual->blue_mask)));
                }
            }
        }

        // Runs whether or not the pixels were converted.
        XDestroyImage (pixels);
    }

    XCloseDisplay (display);
    return image;
}

#elif JUCE_WINDOWS
 #include <windows.h>

juce::Image captureScreenArea (juce::Rectangle<int> area)
{
    // The screen's device context shows every window as drawn; copy the area into a top-down
    // 32-bit bitmap and read its pixels.
    if (area.isEmpty())
        return {};

    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    auto* bitmap = CreateCompatibleBitmap (screen, area.getWidth(), area.getHeight());
    auto* previous = SelectObject (memory, bitmap);
    const auto copied = BitBlt (memory, 0, 0, area.getWidth(), area.getHeight(), screen, area.getX(), area.getY(), SRCCOPY);
    // GetDIBits needs the bitmap out of any device context, so the previous object goes back
    // first.
    SelectObject (memory, previous);

    juce::Image image;

    if (copied)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (info.bmiHeader);
        info.bmiHeader.biWidth = area.getWidth();
        // A negative height asks for top-down rows, so row y in pixels is screen row y.
        info.bmiHeader.biHeight = -area.getHeight();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;

        std::vector<juce::uint32> pixels ((size_t) (area.getWidth() * area.getHeight()));

        // GetDIBits returns the number of rows copied; anything short of the full height leaves
        // the image null.
        if (GetDIBits (memory, bitmap, 0, (UINT) area.getHeight(), pixels.data(), &info, DIB_RGB_COLORS) == area.getHeight())
        {
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            const juce::Image::BitmapData destination (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    destination.setPixelColour (x, y, juce::Colour (0xff000000 | pixels[(size_t) (y * area.getWidth() + x)]));
        }
    }

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return image;
}

#else

juce::Image captureScreenArea (juce::Rectangle<int>)
{
    return {};
}

#endif
