#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/**
    Runs a function on the message thread, soon after any thread asks for it. Requests made
    before the function has run are merged into one run. Pending runs are cancelled when the
    object is destroyed, so the function may safely capture its owner.
*/
class AsyncCallback : private juce::AsyncUpdater
{
public:
    explicit AsyncCallback (std::function<void()> functionToRun)
        : function (std::move (functionToRun)) {}

    ~AsyncCallback() override { cancelPendingUpdate(); }

    /** Asks for one run on the message thread; any thread except the audio thread. */
    void request() { triggerAsyncUpdate(); }

private:
    void handleAsyncUpdate() override { function(); }

    std::function<void()> function;
};
