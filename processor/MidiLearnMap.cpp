/*
 * Keeps each parameter's binding in one 64-bit atomic word. arm, remove and getController are
 * single loads or stores, and completeLearning rewrites one word in a compare-exchange loop.
 * collect rebuilds the map order by sorting the bindings on the order number held in each word.
 */
#include "processor/MidiLearnMap.h"

void MidiLearnMap::arm (int parameterIndex) noexcept
{
    if (parameterIndex >= 0 && parameterIndex < numParameters)
        armedParameter.store (parameterIndex, std::memory_order_release);
}

int MidiLearnMap::getController (int parameterIndex) const noexcept
{
    if (parameterIndex < 0 || parameterIndex >= numParameters)
        return -1;

    const auto word = words[parameterIndex].load (std::memory_order_acquire);
    // The low 8 bits hold the controller: the word (3 << 8) | 74 gives 74.
    return word == 0 ? -1 : (int) (word & controllerMask);
}

void MidiLearnMap::remove (int parameterIndex) noexcept
{
    // The order number goes with the entry. Learning this parameter again draws a new number, so
    // the entry moves to the end.
    if (parameterIndex >= 0 && parameterIndex < numParameters)
        words[parameterIndex].store (0, std::memory_order_release);
}

void MidiLearnMap::completeLearning (int controller) noexcept
{
    // Taking and clearing the arm in one step means that two control changes bind at most once.
    const auto parameterIndex = armedParameter.exchange (-1, std::memory_order_acq_rel);

    if (parameterIndex < 0)
        return;

    auto& word = words[parameterIndex];
    auto current = word.load (std::memory_order_acquire);

    // A removal racing with this completion makes the exchange fail; the loop then appends a
    // new entry, as if the removal had come first.
    for (;;)
    {
        // An existing entry keeps its order number, which is what changes it in place. Only an
        // empty word draws a new number.
        const auto order = current != 0 ? (current >> 8)
                                         : nextOrder.fetch_add (1, std::memory_order_relaxed);
        // Order 2 with controller 7 gives 519. Because order starts at 1, a binding is never 0.
        const auto desired = (order << 8) | ((std::uint64_t) controller & controllerMask);

        // The weak exchange may fail spuriously. On any failure current is reloaded and the order
        // is chosen again.
        if (word.compare_exchange_weak (current, desired, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }
}

int MidiLearnMap::collect (int controller, Binding* found) const noexcept
{
    int numFound = 0;

    for (int index = 0; index < numParameters; ++index)
    {
        const auto word = words[index].load (std::memory_order_acquire);

        if (word == 0)
            continue;

        const Binding binding { word >> 8, index, (int) (word & controllerMask) };

        // A controller of -1 matches every binding.
        if (controller >= 0 && binding.controller != controller)
            continue;

        // Insertion into the sorted run: at most 51 entries, usually one or two.
        auto position = numFound++;

        // Shifts the later entries up, so found stays sorted by order.
        for (; position > 0 && found[position - 1].order > binding.order; --position)
            found[position] = found[position - 1];

        found[position] = binding;
    }

    return numFound;
}

std::vector<MidiLearnEntry> MidiLearnMap::getEntries() const
{
    // A stack array of numParameters bindings, so collect needs no allocation.
    Binding found[numParameters];
    const auto numFound = collect (-1, found);

    std::vector<MidiLearnEntry> entries;
    entries.reserve ((size_t) numFound);

    for (int i = 0; i < numFound; ++i)
        entries.push_back ({ found[i].controller, found[i].parameterIndex });

    return entries;
}
