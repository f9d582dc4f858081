#pragma once

#include "engine/ExpForm.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

inline std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

inline float floatOf (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

/** One of ExpForm's functions beside the engine's own expression for it, which it must match. */
struct ExpFunction
{
    const char* name;
    ExpForm::Function ExpForm::*function;
    float (*library) (float);
};

/** Names the function in test names and messages. */
inline void PrintTo (const ExpFunction& function, std::ostream* os)
{
    *os << function.name;
}

inline const ExpFunction expFunctions[] {
    { "exp", &ExpForm::exp, [] (float x) { return std::exp (x); } },
    { "exp2", &ExpForm::exp2, [] (float x) { return std::pow (2.0f, x); } },
    { "pow10", &ExpForm::pow10, [] (float x) { return std::pow (10.0f, x); } },
};

/** The followed builds this processor runs. */
inline std::vector<const ExpForm*> runnableFollowedForms()
{
    std::vector<const ExpForm*> forms;

    for (const ExpForm* form : { ExpForm::fma(), ExpForm::sse2() })
        if (form != nullptr)
            forms.push_back (form);

    return forms;
}
