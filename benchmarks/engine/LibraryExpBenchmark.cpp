#include "engine/ExpForm.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int count = 1024;

/** count arguments spread over lo to hi, in a scrambled order. */
std::vector<float> arguments (float lo, float hi)
{
    std::vector<float> values (count);

    for (int i = 0; i < count; ++i)
        values[(size_t) i] = lo + (hi - lo) * (float) ((i * 389) % count) / (float) count;

    return values;
}

/** The engine's arguments: the one-pole's -2 pi cutoff / 192000 for 20 Hz to 18.5 kHz; a pitch's
    (note - 69) / 12 over the MIDI notes; the brightness curve's 3x for x from 0 to 1. */
struct Function
{
    const char* name;
    ExpForm::Function ExpForm::*function;
    float lo, hi;
};

const Function functions[] {
    { "exp", &ExpForm::exp, -0.61f, -0.00065f },
    { "exp2", &ExpForm::exp2, -5.75f, 4.84f },
    { "pow10", &ExpForm::pow10, 0.0f, 3.0f },
};

/** Times compute (in, out) on the count arguments of function's range, and gives the time per value. */
template <class Compute>
void timeOnArguments (benchmark::State& state, const Function& function, Compute compute)
{
    const auto in = arguments (function.lo, function.hi);
    std::vector<float> out (count);

    for (auto _ : state)
    {
        compute (in.data(), out.data());
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }

    state.counters["per value"] = benchmark::Counter (count, benchmark::Counter::kIsIterationInvariantRate
                                                                 | benchmark::Counter::kInvert);
}

/** A call per value: the library's own, or any other. */
void perValue (benchmark::State& state, float (*call) (float), const Function& function)
{
    timeOnArguments (state, function, [call] (const float* in, float* out)
    {
        for (int i = 0; i < count; ++i)
            out[i] = call (in[i]);
    });
}

void fourLanes (benchmark::State& state, const ExpForm::Function& shapes, const Function& function)
{
    timeOnArguments (state, function, [&shapes] (const float* in, float* out)
    {
        for (int i = 0; i < count; i += 4)
            _mm_storeu_ps (out + i, shapes.four (_mm_loadu_ps (in + i)));
    });
}

void wholeArray (benchmark::State& state, const ExpForm::Function& shapes, const Function& function)
{
    timeOnArguments (state, function, [&shapes] (const float* in, float* out) { shapes.array (in, out, count); });
}

float exp2fCall (float x) { return std::exp2 (x); }

/** The library's calls as the engine makes them, exp2f beside powf (2, x), and each followed build
    this processor runs in each shape. */
const bool registered = []
{
    for (const auto& function : functions)
    {
        const std::string name = function.name;
        const auto& library = ExpForm::libraryCalls().*function.function;

        benchmark::RegisterBenchmark ((name + "/library").c_str(), perValue, library.one, function);

        if (name == "exp2")
            benchmark::RegisterBenchmark ("exp2/exp2f", perValue, &exp2fCall, function);

        for (const ExpForm* form : { ExpForm::sse2(), ExpForm::fma() })
        {
            if (form == nullptr)
                continue;

            const auto& shapes = form->*function.function;
            const std::string prefix = name + "/" + form->name;
            benchmark::RegisterBenchmark ((prefix + "/one").c_str(), perValue, shapes.one, function);
            benchmark::RegisterBenchmark ((prefix + "/four").c_str(), fourLanes, shapes, function);
            benchmark::RegisterBenchmark ((prefix + "/array").c_str(), wholeArray, shapes, function);
        }
    }

    return true;
}();
} // namespace
