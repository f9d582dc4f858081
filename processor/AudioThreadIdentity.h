#pragma once

/**
    Tells whether the calling thread is inside this processor's audio callback, so that changes
    made there (MIDI-learned controllers) can reach the engine at once while every other change
    is handed over.

    Only the callback itself counts: hosts with multi-core rendering call it from different
    threads over time, so a thread that rendered before may be changing parameters while
    another renders now. A thread-local marker names the processor being rendered for as long as
    the callback runs.
*/
class AudioThreadIdentity
{
public:
    /** Marks the calling thread as rendering owner for the scope's lifetime. */
    class CallbackScope
    {
    public:
        explicit CallbackScope (const AudioThreadIdentity& identityToMark) noexcept
            : previous (currentCallbackOwner)
        {
            currentCallbackOwner = &identityToMark;
        }

        ~CallbackScope() { currentCallbackOwner = previous; }

        CallbackScope (const CallbackScope&) = delete;
        CallbackScope& operator= (const CallbackScope&) = delete;

    private:
        const AudioThreadIdentity* previous;
    };

    /** True on a thread inside this owner's audio callback. */
    bool isCurrentThread() const noexcept { return currentCallbackOwner == this; }

private:
    static thread_local const AudioThreadIdentity* currentCallbackOwner;
};
