#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

/**
    Tells whether the calling thread is the one that renders this processor's audio, so that
    changes made there can reach the engine at once while every other thread hands them over.

    Two facts identify it:
    - inside the audio callback a thread-local marker names the processor being rendered; it is
      exact, and covers what the callback itself changes (MIDI-learned controllers);
    - the host's automation is applied by the VST3 wrapper on the audio thread just before it
      calls the audio callback, outside it; that thread is recognised by its id, recorded at
      every callback. The message thread is never taken for it outside the callback, because
      some hosts render on the message thread at times (offline bounces, tests) and the editor
      changes parameters there.

    The id test relies on the host's promise that process calls never overlap: the thread that
    ran the last callback touches the processor outside a callback only while no other thread
    renders it. A change wrongly judged to come from elsewhere costs nothing but a hand-over; the
    only unsafe mistake, calling a foreign thread the audio thread, is what the two tests avoid.
*/
class AudioThreadIdentity
{
public:
    /** Marks the calling thread as rendering owner for the scope's lifetime and records it as
        the audio thread. Scopes of one owner must not nest. */
    class CallbackScope
    {
    public:
        explicit CallbackScope (AudioThreadIdentity& identityToMark) noexcept
            : identity (identityToMark), previous (currentCallbackOwner)
        {
            identity.audioThreadId.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
            currentCallbackOwner = &identity;
        }

        ~CallbackScope() { currentCallbackOwner = previous; }

        CallbackScope (const CallbackScope&) = delete;
        CallbackScope& operator= (const CallbackScope&) = delete;

    private:
        AudioThreadIdentity& identity;
        const AudioThreadIdentity* previous;
    };

    /** True on the thread rendering this owner's audio, inside or (for the wrapper's automation)
        just outside the audio callback. False before any audio has been rendered. */
    bool isCurrentThread() const noexcept
    {
        if (currentCallbackOwner == this)
            return true;

        const auto id = audioThreadId.load (std::memory_order_relaxed);

        return id != nullptr
            && id == juce::Thread::getCurrentThreadId()
            && ! isMessageThread (id);
    }

private:
    // MessageManager::isThisTheMessageThread takes a mutex, which the audio thread must never
    // wait on; the message thread's id is read instead (it is set once, when the framework
    // starts its message loop).
    static bool isMessageThread (juce::Thread::ThreadID id) noexcept
    {
        const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        return messageManager != nullptr && messageManager->getCurrentMessageThread() == id;
    }

    std::atomic<juce::Thread::ThreadID> audioThreadId { nullptr };
    static thread_local const AudioThreadIdentity* currentCallbackOwner;
};
