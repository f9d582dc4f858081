#pragma once

#include "engine/ParameterModel.h"

#include <atomic>
#include <cstdint>

/**
    Carries parameter changes and voice-reset requests from any thread to the audio thread
    without a lock and without making the audio thread wait.

    Every parameter has a slot holding its latest posted value and one bit in a dirty mask. A
    writer stores the value, then sets the bit; the audio thread takes the whole mask in one
    exchange and applies the value of every bit it took. A value posted twice before the audio
    thread looks is applied once, with the later value; a value posted while the audio thread is
    applying is applied again at its next look, which is harmless because applying a value is
    idempotent.

    A voice reset requested after some values were posted is always seen together with those
    values, and the audio thread applies the values first: a state restore therefore resets the
    voices with the restored sound already in place.
*/
class ParameterHandover
{
public:
    static_assert (numParameters <= 64, "one dirty bit per parameter");

    /** Records value as parameter index's latest value; any thread. */
    void post (int index, float value) noexcept
    {
        values[index].store (value, std::memory_order_relaxed);
        dirty.fetch_or (bitOf (index), std::memory_order_release);
    }

    /** Drops a posted value that has not been applied yet; the audio thread calls it when it
        applies a newer value of the same parameter itself. */
    void discard (int index) noexcept
    {
        if ((dirty.load (std::memory_order_relaxed) & bitOf (index)) != 0)
            dirty.fetch_and (~bitOf (index), std::memory_order_relaxed);
    }

    /** Asks the audio thread to reset the voices' running state after it has applied every value
        posted before this call; any thread. */
    void requestVoiceReset() noexcept
    {
        resetRequested.store (true, std::memory_order_release);
    }

    /** True when a value or a reset waits to be applied. */
    bool hasPendingWork() const noexcept
    {
        return dirty.load (std::memory_order_acquire) != 0 || resetRequested.load (std::memory_order_acquire);
    }

    /** Audio thread: calls apply (index, value) for every posted value in index order, then
        resetVoices() when a reset was requested. Allocates nothing. */
    template <typename ApplyFn, typename ResetFn>
    void drain (ApplyFn&& apply, ResetFn&& resetVoices)
    {
        if (! hasPendingWork())
            return;

        // The reset flag is taken first: every value posted before the reset request is then
        // already visible in the mask taken next, so it is applied before the reset.
        const auto reset = resetRequested.exchange (false, std::memory_order_acq_rel);
        auto mask = dirty.exchange (0, std::memory_order_acq_rel);

        for (int index = 0; mask != 0; ++index, mask >>= 1)
            if ((mask & 1u) != 0)
                apply (index, values[index].load (std::memory_order_relaxed));

        if (reset)
            resetVoices();
    }

private:
    static std::uint64_t bitOf (int index) noexcept { return std::uint64_t { 1 } << index; }

    std::atomic<float> values[numParameters] {};
    std::atomic<std::uint64_t> dirty { 0 };
    std::atomic<bool> resetRequested { false };
};
