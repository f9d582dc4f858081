#include "engine/LibraryExp.h"

#include "ExpTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if QUORVELLE_HAS_FOUR_LANES
namespace
{
//==============================================================================
// Sweeps over the floats, shared out to every core. An optimised build takes every float of the
// ranges swept, in seconds; the Debug and sanitizer builds, ten to fifty times slower, take every
// 1021st, which still falls on every sign and exponent.

#if QUORVELLE_SWEEP_EVERY_FLOAT
constexpr std::uint64_t sweepStride = 1;
#else
constexpr std::uint64_t sweepStride = 1021;
#endif

/** The floats whose bit patterns run from first to last, both included. */
struct Patterns
{
    std::uint32_t first, last;

    std::uint64_t sweptCount() const { return (last - first) / sweepStride + 1; }
};

const std::vector<Patterns> everyFloat { { 0x00000000, 0xffffffff } };

/** Where denormals take part: the subnormal arguments, and the arguments from -37.5 to -150, among
    which are those whose results are subnormal for each of the three functions. */
const std::vector<Patterns> denormalTerritory { { 0x00000001, 0x007fffff }, { 0x80000001, 0x807fffff },
                                                { 0xc2160000, 0xc3160000 } };

std::size_t sweepWorkers()
{
    return std::max (1u, std::thread::hardware_concurrency());
}

/** Runs work (inputs, count, worker) over the swept floats of ranges, in blocks, on every core.
    With flushDenormals each thread computes with denormals flushed to zero (FTZ and DAZ), as the
    plug-in's audio thread does. */
void sweepFloats (const std::vector<Patterns>& ranges, bool flushDenormals,
                  const std::function<void (const float*, std::size_t, std::size_t)>& work)
{
    constexpr std::uint64_t blockSize = 16384;

    struct Block
    {
        std::uint32_t first;
        std::size_t count;
    };

    std::vector<Block> blocks;

    for (const auto& range : ranges)
        for (std::uint64_t i = 0; i < range.sweptCount(); i += blockSize)
            blocks.push_back ({ (std::uint32_t) (range.first + i * sweepStride),
                                (std::size_t) std::min (blockSize, range.sweptCount() - i) });

    std::atomic<std::size_t> next { 0 };
    std::vector<std::thread> threads;

    for (std::size_t w = 0; w < sweepWorkers(); ++w)
    {
        threads.emplace_back ([&, w]
        {
            if (flushDenormals)
                _mm_setcsr (_mm_getcsr() | 0x8040);

            std::vector<float> inputs (blockSize);

            for (std::size_t b; (b = next.fetch_add (1)) < blocks.size();)
            {
                for (std::size_t i = 0; i < blocks[b].count; ++i)
                    inputs[i] = floatOf ((std::uint32_t) (blocks[b].first + i * sweepStride));

                work (inputs.data(), blocks[b].count, w);
            }
        });
    }

    for (auto& t : threads)
        t.join();
}

/** How often one shape of a form missed the library's bits, and the first few inputs where. */
struct Misses
{
    std::uint64_t count = 0;
    std::vector<std::uint32_t> inputs;

    void compare (const float* arguments, const float* ours, const float* expected, std::size_t n)
    {
        if (std::memcmp (ours, expected, n * sizeof (float)) == 0)
            return;

        for (std::size_t i = 0; i < n; ++i)
        {
            if (bitsOf (ours[i]) == bitsOf (expected[i]))
                continue;

            ++count;

            if (inputs.size() < 8)
                inputs.push_back (bitsOf (arguments[i]));
        }
    }

    void merge (const Misses& other)
    {
        count += other.count;

        for (const auto input : other.inputs)
            if (inputs.size() < 8)
                inputs.push_back (input);
    }
};

struct FormMisses
{
    Misses one, four, array;
};

/** A form to sweep, in every shape or in its array alone. */
struct SweptForm
{
    const ExpForm* form;
    bool everyShape;
};

/** The swept floats through the shapes of each form, against the library. */
std::vector<FormMisses> sweepForms (const ExpFunction& swept, const std::vector<SweptForm>& forms,
                                    const std::vector<Patterns>& ranges, bool flushDenormals)
{
    std::vector<std::vector<FormMisses>> perWorker (sweepWorkers(), std::vector<FormMisses> (forms.size()));

    sweepFloats (ranges, flushDenormals, [&] (const float* inputs, std::size_t count, std::size_t worker)
    {
        std::vector<float> expected (count), ours (count);

        for (std::size_t i = 0; i < count; ++i)
            expected[i] = swept.library (inputs[i]);

        for (std::size_t f = 0; f < forms.size(); ++f)
        {
            const auto& function = forms[f].form->*swept.function;
            auto& misses = perWorker[worker][f];

            function.array (inputs, ours.data(), (int) count);
            misses.array.compare (inputs, ours.data(), expected.data(), count);

            if (! forms[f].everyShape)
                continue;

            const auto whole = count - count % 4;
            for (std::size_t i = 0; i < whole; i += 4)
                _mm_storeu_ps (ours.data() + i, function.four (_mm_loadu_ps (inputs + i)));
            misses.four.compare (inputs, ours.data(), expected.data(), whole);

            for (std::size_t i = 0; i < count; ++i)
                ours[i] = function.one (inputs[i]);
            misses.one.compare (inputs, ours.data(), expected.data(), count);
        }
    });

    std::vector<FormMisses> total (forms.size());

    for (const auto& worker : perWorker)
        for (std::size_t f = 0; f < forms.size(); ++f)
        {
            total[f].one.merge (worker[f].one);
            total[f].four.merge (worker[f].four);
            total[f].array.merge (worker[f].array);
        }

    return total;
}

std::string hexList (const std::vector<std::uint32_t>& inputs)
{
    std::string text;

    for (const auto bits : inputs)
    {
        char hex[16];
        std::snprintf (hex, sizeof (hex), " 0x%08x", (unsigned) bits);
        text += hex;
    }

    return text;
}

/** The only floats on which glibc's two builds of each function differ, found by these sweeps. */
std::vector<std::uint32_t> inputsWhereTheBuildsDiffer (const ExpFunction& function)
{
    if (std::string (function.name) == "exp")
        return { 0x4202422f, 0xc27c65d9 };

    return {};
}

/** The build the test's runner knows the library to run, if it says (tests/CMakeLists.txt). */
const char* expectedBuild()
{
    return std::getenv ("QUORVELLE_EXPECTED_EXP_FORM");
}
} // namespace

//==============================================================================
class LibraryExpSweep : public testing::TestWithParam<ExpFunction>
{
};

TEST_P (LibraryExpSweep, ProvenFormGivesTheLibrarysBitsForEveryFloatInEveryShape)
{
    const auto& swept = GetParam();
    const ExpForm& proven = LibraryExp::form();

   #if defined(__GLIBC__) && defined(__x86_64__)
    // The forms follow glibc's own algorithm: on glibc the proof must find its build.
    EXPECT_NE (&proven, &ExpForm::libraryCalls());
   #endif

    // Elsewhere (Windows) the engine makes the library's own calls, and there is nothing to prove.
    if (&proven == &ExpForm::libraryCalls())
        GTEST_SKIP() << "the library's own calls are in use";

    // Every shape of the proven form. Of the other build, where the processor runs it, the array
    // shows where the two builds part; where the runner names the library's build, its other run
    // sweeps the other build in every shape.
    std::vector<SweptForm> forms;

    for (const ExpForm* form : runnableFollowedForms())
        if (form == &proven || expectedBuild() == nullptr)
            forms.push_back ({ form, form == &proven });

    if (expectedBuild() != nullptr)
        EXPECT_STREQ (proven.name, expectedBuild());

    const auto misses = sweepForms (swept, forms, everyFloat, false);
    const auto differing = inputsWhereTheBuildsDiffer (swept);

    for (std::size_t f = 0; f < forms.size(); ++f)
    {
        const auto& m = misses[f];
        const auto* form = forms[f].form;

        if (forms[f].everyShape)
            std::printf ("%s, %s build, proven: %llu / %llu / %llu of the %llu floats swept differ from the library (one / four / array)\n",
                         swept.name, form->name, (unsigned long long) m.one.count, (unsigned long long) m.four.count,
                         (unsigned long long) m.array.count, (unsigned long long) everyFloat[0].sweptCount());
        else
            std::printf ("%s, %s build: %llu of the %llu floats swept differ from the library (array)%s\n",
                         swept.name, form->name, (unsigned long long) m.array.count,
                         (unsigned long long) everyFloat[0].sweptCount(), hexList (m.array.inputs).c_str());

        for (const auto* shape : { &m.one, &m.four, &m.array })
        {
            if (form == &proven)
                EXPECT_EQ (shape->count, 0u) << form->name << " at" << hexList (shape->inputs);
            else if (&proven != &ExpForm::libraryCalls())
                for (const auto input : shape->inputs)
                    EXPECT_NE (std::find (differing.begin(), differing.end(), input), differing.end())
                        << form->name << " differs from the other build at 0x" << std::hex << input;
        }
    }
}

TEST_P (LibraryExpSweep, ProvenFormGivesTheLibrarysBitsWithDenormalsFlushedAsOnTheAudioThread)
{
    const auto& swept = GetParam();
    const ExpForm& proven = LibraryExp::form();

    if (&proven == &ExpForm::libraryCalls())
        GTEST_SKIP() << "the library's own calls are in use";

    const auto misses = sweepForms (swept, { { &proven, true } }, denormalTerritory, true);

    for (const auto* shape : { &misses[0].one, &misses[0].four, &misses[0].array })
        EXPECT_EQ (shape->count, 0u) << proven.name << " at" << hexList (shape->inputs);
}

INSTANTIATE_TEST_SUITE_P (Functions, LibraryExpSweep, testing::ValuesIn (expFunctions),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (LibraryExp, PowOfTwoIsExp2fForEveryFloat)
{
    // What the kernel's pow (2, x) rests on; where the library's own calls are in use it rests on
    // nothing.
    if (&LibraryExp::form() == &ExpForm::libraryCalls())
        GTEST_SKIP() << "the library's own calls are in use";

    std::vector<Misses> misses (sweepWorkers());

    sweepFloats (everyFloat, false, [&] (const float* inputs, std::size_t count, std::size_t worker)
    {
        std::vector<float> powers (count), exp2s (count);

        for (std::size_t i = 0; i < count; ++i)
        {
            powers[i] = std::pow (2.0f, inputs[i]);
            exp2s[i] = std::exp2 (inputs[i]);
        }

        misses[worker].compare (inputs, exp2s.data(), powers.data(), count);
    });

    Misses total;
    for (const auto& m : misses)
        total.merge (m);

    EXPECT_EQ (total.count, 0u) << "at" << hexList (total.inputs);
}

#endif

//==============================================================================
namespace
{
/** A C library that rounds the true value (in long double) to float: it computes otherwise than
    glibc, yet agrees with it on all but about one float in 13000. */
const LibraryExp::Library longDoubleLibrary {
    [] (float x) { return (float) std::exp ((long double) x); },
    [] (float x) { return (float) std::exp2 ((long double) x); },
    [] (float x) { return (float) std::pow (10.0L, (long double) x); },
};

LibraryExp::Library asLibrary (const ExpForm& form)
{
    return { form.exp.one, form.exp2.one, form.pow10.one };
}

/** Sends every call to the library for its lifetime, then back to the proven form. */
struct ScopedLibraryCalls
{
    ScopedLibraryCalls() { LibraryExp::useLibraryCalls (true); }
    ~ScopedLibraryCalls() { LibraryExp::useLibraryCalls (false); }
};
} // namespace

TEST (LibraryExp, TakesTheBuildWhoseBitsTheLibraryGivesAndNoOther)
{
    const ExpForm* sse2 = ExpForm::sse2();
    const ExpForm* fma = ExpForm::fma();

    if (sse2 == nullptr)
        GTEST_SKIP() << "glibc's builds are not followed on this platform";

    auto mixed = asLibrary (*sse2);
    mixed.pow10 = longDoubleLibrary.pow10;

    struct Case
    {
        const char* library;
        LibraryExp::Library calls;
        bool mayUseFma;
        const ExpForm* expected;
    };

    std::vector<Case> cases {
        { "the baseline build", asLibrary (*sse2), true, sse2 },
        { "a long double library", longDoubleLibrary, true, &ExpForm::libraryCalls() },
        { "the baseline build but for a long double pow10", mixed, true, &ExpForm::libraryCalls() },
    };

    if (fma != nullptr)
    {
        cases.push_back ({ "the FMA build", asLibrary (*fma), true, fma });
        cases.push_back ({ "the FMA build, FMA not to be used", asLibrary (*fma), false, &ExpForm::libraryCalls() });
    }

    for (const auto& c : cases)
        EXPECT_EQ (&LibraryExp::choose (c.calls, c.mayUseFma), c.expected) << c.library;
}

TEST (LibraryExp, CallsTheLibraryWhenToldAndTheProvenFormAgainAfter)
{
    const auto& calls = ExpForm::libraryCalls();
    const ExpForm& proven = LibraryExp::choose ({ calls.exp.one, calls.exp2.one, calls.pow10.one }, ExpForm::fma() != nullptr);

    {
        ScopedLibraryCalls libraryOnly;
        EXPECT_EQ (&LibraryExp::form(), &calls);
    }

    EXPECT_EQ (&LibraryExp::form(), &proven);
}
