// A small VST3 host that loads the built Quorvelle bundle from disk and checks what a DAW sees.
//
//   quorvelle_host <path to Quorvelle.vst3> [check name ...]
//
// Runs every registered check (or only those named), prints one line per check and a summary
// line, and exits with 1 when any check failed. Works with or without a display.

#include "HostCheck.h"

#include <iostream>

namespace
{
   #if JUCE_LINUX || JUCE_BSD
    // A bare X server (Xvfb) lacks atoms and extensions that desktop servers have. Xlib's own
    // error handler ends the process at the first protocol error, and a console program gets no
    // handler from the framework, so the host installs one that reports and carries on. Xlib is
    // loaded at run time, as the framework loads it, so the host needs no X headers to build.
    int reportXError (void*, void*)
    {
        std::cout << "    (an X protocol error was reported and ignored)" << std::endl;
        return 0;
    }

    void installXErrorHandler()
    {
        static juce::DynamicLibrary xlib;

        if (! xlib.open ("libX11.so.6"))
            return;

        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

        if (auto* setHandler = reinterpret_cast<SetErrorHandler> (xlib.getFunction ("XSetErrorHandler")))
            setHandler (reportXError);
    }
   #else
    void installXErrorHandler() {}
   #endif

    bool isSelected (const HostCheck& check, const juce::StringArray& wanted)
    {
        return wanted.isEmpty() || wanted.contains (check.name);
    }
}

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cout << "usage: quorvelle_host <path to Quorvelle.vst3> [check name ...]" << std::endl;
        return 2;
    }

    installXErrorHandler();

    const juce::ScopedJuceInitialiser_GUI juce;

    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    juce::StringArray wanted;

    for (int i = 2; i < argc; ++i)
        wanted.add (argv[i]);

    HostSession session (bundle);
    int passed = 0, failed = 0;

    if (session.getNumFailures() > 0)
    {
        std::cout << "the bundle could not be scanned: " << bundle.getFullPathName() << std::endl;
        failed = 1;
    }
    else
    {
        for (const auto& check : HostCheck::all())
        {
            if (! isSelected (check, wanted))
                continue;

            std::cout << check.name << std::endl;
            const auto failuresBefore = session.getNumFailures();
            check.run (session);

            if (session.getNumFailures() == failuresBefore)
                ++passed;
            else
                ++failed;
        }
    }

    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 && passed > 0 ? 0 : 1;
}
