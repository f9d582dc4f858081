#include "engine/LibraryExp.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace
{
// The probe inputs, as float bit patterns, found by sweeping every float through both followed
// builds and, in long double, through the true functions.

/** expf's two builds round these apart: the FMA build forms x * 32 / ln 2 plus its rounding
    shift, and the remainder, in one rounding each; no other input tells them apart, and no input
    does for powf (the polynomial's fusing never moves a float). */
constexpr std::uint32_t expBuildsDiffer[] { 0x4202422f, 0xc27c65d9 };

/** Inputs that the library's algorithm rounds to the float next to the nearest one (about one
    input in 13000 is such), spread from 1 to the ends of the range: a correctly rounded library
    gives none of them, and one computing any other way is unlikely to give them all. */
constexpr std::uint32_t expRoundedAway[] { 0x3e63ec2a, 0x41189cbd, 0x4273c158, 0xbe9df63c, 0xc153fb8d, 0xc2af6bcf };
constexpr std::uint32_t exp2RoundedAway[] { 0x3eb68c8e, 0x41526092, 0x42a3ec62, 0xbeddb6d6, 0xc1a014f6, 0xc2fffa9d };
constexpr std::uint32_t pow10RoundedAway[] { 0x3dd0e77b, 0x407a0e72, 0x419f6ee0, 0xbf0d653c, 0xc0744c84, 0xc215e03d };

template <std::size_t count>
bool agreesOn (const std::uint32_t (&inputs)[count], float (*form) (float) noexcept, float (*library) (float)) noexcept
{
    for (const auto bits : inputs)
    {
        float x;
        std::memcpy (&x, &bits, sizeof (x));

        const float ours = form (x), theirs = library (x);

        if (std::memcmp (&ours, &theirs, sizeof (ours)) != 0)
            return false;
    }

    return true;
}

bool agreesOnEveryProbe (const ExpForm& form, const LibraryExp::Library& library) noexcept
{
    return agreesOn (expBuildsDiffer, form.exp.one, library.exp)
        && agreesOn (expRoundedAway, form.exp.one, library.exp)
        && agreesOn (exp2RoundedAway, form.exp2.one, library.exp2)
        && agreesOn (pow10RoundedAway, form.pow10.one, library.pow10);
}

/** The proof's answer for the running library, worked out once. Threads that arrive together may
    each work it out; they all reach the same answer. */
const ExpForm& chosenForm() noexcept
{
    static std::atomic<const ExpForm*> chosen { nullptr };

    if (const ExpForm* form = chosen.load (std::memory_order_acquire))
        return *form;

   #ifdef _WIN32
    // The C runtime's functions are not glibc's; nothing here has been proven against them.
    const ExpForm& form = ExpForm::libraryCalls();
   #else
    const auto& calls = ExpForm::libraryCalls();
    const ExpForm& form = LibraryExp::choose ({ calls.exp.one, calls.exp2.one, calls.pow10.one },
                                              ExpForm::fma() != nullptr);
   #endif

    chosen.store (&form, std::memory_order_release);
    return form;
}

// The proof runs as the program or the plug-in loads, so that no audio callback waits for it.
[[maybe_unused]] const ExpForm& formAtStartUp = LibraryExp::form();
} // namespace

const ExpForm& LibraryExp::choose (const Library& library, bool mayUseFma) noexcept
{
    for (const ExpForm* form : { mayUseFma ? ExpForm::fma() : nullptr, ExpForm::sse2() })
        if (form != nullptr && agreesOnEveryProbe (*form, library))
            return *form;

    return ExpForm::libraryCalls();
}

void LibraryExp::useLibraryCalls (bool libraryOnly) noexcept
{
    inUse.store (libraryOnly ? &ExpForm::libraryCalls() : &chosenForm(), std::memory_order_release);
}

const ExpForm& LibraryExp::useChosenForm() noexcept
{
    // A choice made meanwhile by useLibraryCalls stands.
    const ExpForm* expected = nullptr;
    inUse.compare_exchange_strong (expected, &chosenForm(), std::memory_order_acq_rel);
    return *inUse.load (std::memory_order_acquire);
}
