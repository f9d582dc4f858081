// A small VST3 host that loads the built Quorvelle bundle from disk and checks what a DAW sees.
//
//   quorvelle_host [--keep-home] <path to Quorvelle.vst3> [check name ...]
//
// Runs every registered check (or only those named), prints one line per check and a summary
// line, and exits with 1 when any check failed. Works with or without a display. HOME points at
// a fresh temporary folder while it runs, so the plug-in's settings and presets never touch a
// real user's files; with --keep-home it stays as it is, for checks of what an installation put
// into a (temporary) user folder prepared by the caller.

#include "HostCheck.h"

#include "tools/common/ThrowawayHome.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
#endif

namespace
{
   #if JUCE_LINUX || JUCE_BSD
    // A bare X server (Xvfb) lacks atoms and extensions that desktop servers have. Xlib's own
    // error handler ends the process at the first protocol error, and a console program gets no
    // handler from the framework, so the host installs one that reports and carries on.
    int reportXError (Display*, XErrorEvent*)
    {
        std::cout << "    (an X protocol error was reported and ignored)" << std::endl;
        return 0;
    }

    void installXErrorHandler()
    {
        XSetErrorHandler (reportXError);
    }
   #else
    void installXErrorHandler() {}
   #endif

    /** Runs the checks named in wanted (all when it is empty) on the bundle; counts the checks
        that passed and failed. */
    void runChecks (const juce::File& bundle, const juce::StringArray& wanted, int& passed, int& failed)
    {
        HostSession session (bundle);

        if (session.getNumFailures() > 0)
        {
            std::cout << "the bundle could not be scanned: " << bundle.getFullPathName() << std::endl;
            ++failed;
            return;
        }

        for (const auto& check : HostCheck::all())
        {
            if (wanted.isEmpty() ? check.onRequestOnly : ! wanted.contains (check.name))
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
}

int main (int argc, char* argv[])
{
    const auto keepHome = argc > 1 && std::string (argv[1]) == "--keep-home";
    const auto firstArgument = keepHome ? 2 : 1;

    if (argc <= firstArgument)
    {
        std::cout << "usage: quorvelle_host [--keep-home] <path to Quorvelle.vst3> [check name ...]" << std::endl;
        return 2;
    }

    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[firstArgument]));
    juce::StringArray wanted;

    for (int i = firstArgument + 1; i < argc; ++i)
        wanted.add (argv[i]);

    std::optional<ThrowawayHome> home;

    if (! keepHome)
        home.emplace ("quorvelle-host-");

    installXErrorHandler();

    int passed = 0, failed = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        runChecks (bundle, wanted, passed, failed);
    }

    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 && passed > 0 ? 0 : 1;
}
