#pragma once

#include "engine/ParameterModel.h"
#include "processor/MidiLearnEntry.h"

#include <atomic>
#include <cstdint>
#include <vector>

/**
    The bindings of MIDI controllers to parameters, and the parameter armed for learning.

    The message thread arms a parameter, reads and removes bindings; the audio thread completes a
    learning and lets a controller drive its parameters. Neither ever waits for the other and
    nothing here allocates, except the snapshot for the message thread.

    The map behaves as a list of entries in the order in which they were first made: a parameter
    has at most one entry; learning a parameter again changes its entry's controller in place;
    one controller may drive several parameters, in list order; removing an entry keeps the
    order of the rest. It is stored as one atomic word per parameter holding the controller and
    the entry's place in the order (a number drawn when the entry is made), so every change is a
    single atomic update of one parameter's word.
*/
class MidiLearnMap
{
public:
    /** Arms parameterIndex (0 to 50): the next control change binds it. Replaces an armed
        parameter; leaves the map alone. Indices outside 0 to 50 are ignored. */
    void arm (int parameterIndex) noexcept;

    /** The armed parameter index, or -1 when none is armed. */
    int getArmedParameter() const noexcept { return armedParameter.load (std::memory_order_acquire); }

    /** The controller bound to parameterIndex, or -1 when it has no binding. */
    int getController (int parameterIndex) const noexcept;

    /** Removes parameterIndex's binding, keeping the order of the others; does not disarm. */
    void remove (int parameterIndex) noexcept;

    /** Audio thread: when a parameter is armed, binds it to controller (a new entry at the end,
        or its existing entry changed in place) and disarms. */
    void completeLearning (int controller) noexcept;

    /** Audio thread: calls drive (parameterIndex) for every parameter bound to controller, in
        map order. Allocates nothing. */
    template <typename DriveFn>
    void forEachBoundParameter (int controller, DriveFn&& drive) const
    {
        Binding found[numParameters];
        const auto numFound = collect (controller, found);

        for (int i = 0; i < numFound; ++i)
            drive (found[i].parameterIndex);
    }

    /** The entries in map order; message thread (allocates). */
    std::vector<MidiLearnEntry> getEntries() const;

private:
    struct Binding
    {
        std::uint64_t order = 0;
        int parameterIndex = -1;
        int controller = -1;
    };

    // A word is 0 for no binding, else (order << 8) | controller, with order starting at 1.
    static constexpr std::uint64_t controllerMask = 0xff;

    /** Fills found with the bindings of controller (every controller when it is -1), sorted
        into map order; returns how many there are. */
    int collect (int controller, Binding* found) const noexcept;

    std::atomic<std::uint64_t> words[numParameters] {};
    std::atomic<std::uint64_t> nextOrder { 1 };
    std::atomic<int> armedParameter { -1 };
};
