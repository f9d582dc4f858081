/*
 * Checks that each followed exp form, and the library-call form, gives the library's bits in every
 * shape. The scalar, four-lane and array shapes are tested at arguments off the common path, and
 * the four-lane shape with one edge lane among ordinary neighbours. The array is tested at every
 * short length and in place, and the followed builds at the two inputs where the baseline and FMA
 * builds round apart. edgeArguments builds a list of edge arguments for each function, which the
 * tests mix with ordinaryArguments. formsToTest and runnableFollowedForms pick only the forms this
 * processor can run.
 */
#include "engine/ExpForm.h"

#include "ExpTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/** Where the library leaves its common path or is about to: NaN and the infinities, the limits
    the forms hand to the library and the floats beside them, overflow, the edge of the
    subnormal results, underflow to zero, and the float extremes. */
std::vector<float> edgeArguments (const ExpFunction& function)
{
    // These values are the same for all three functions; the later bitsOf comparisons tell the
    // NaNs apart by their bits and the two zeros apart by their sign.
    std::vector<float> edges { NAN, -NAN, floatOf (0x7fa00000), INFINITY, -INFINITY, 0.0f, -0.0f,
                               floatOf (1), floatOf (0x80000001), FLT_MAX, -FLT_MAX };

    const std::string name = function.name;
    // Any name other than exp and exp2 takes the third list, which expFunctions uses for pow10.
    const auto limits = name == "exp"    ? std::vector<float> { 88.0f, 88.72283f, 88.72284f, -87.33655f, -103.97208f, -104.0f, -150.0f }
                      : name == "exp2" ? std::vector<float> { 128.0f, -126.0f, -149.0f, -149.5f, -150.0f, -151.0f }
                                       : std::vector<float> { 37.5f, 38.53183f, 38.53184f, -37.92978f, -44.85f, -45.5f, -46.0f };

    // Each limit yields six arguments: itself and its negation, each with its neighbour toward
    // zero and its neighbour away from zero (nextafter toward 2x).
    for (const float limit : limits)
        for (const float x : { limit, -limit })
            edges.insert (edges.end(), { x, std::nextafter (x, 0.0f), std::nextafter (x, 2.0f * x) });

    return edges;
}

/** Arguments on the common path. */
const float ordinaryArguments[] { 0.5f, -3.25f, 1.0f, 12.7f, -0.001f };

/** The forms whose shapes are tested: the library's calls and each followed build the processor runs. */
std::vector<const ExpForm*> formsToTest()
{
    auto forms = runnableFollowedForms();
    forms.push_back (&ExpForm::libraryCalls());
    return forms;
}
} // namespace

#if QUORVELLE_HAS_FOUR_LANES
TEST (ExpForm, LanesOffTheCommonPathGetTheLibrarysBitsWhateverTheirNeighbours)
{
    for (const ExpForm* form : formsToTest())
        for (const auto& function : expFunctions)
        {
            // The pointer to member picks exp, exp2 or pow10 from the form, giving that function's
            // one, four and array shapes.
            const auto& shapes = form->*function.function;

            for (const float edge : edgeArguments (function))
            {
                EXPECT_EQ (bitsOf (shapes.one (edge)), bitsOf (function.library (edge)))
                    << form->name << ' ' << function.name << " (" << edge << ")";

                // The edge visits each lane in turn while the other three hold the first four
                // ordinary arguments, so no lane's result may depend on what its neighbours take.
                for (int lane = 0; lane < 4; ++lane)
                {
                    // _mm_load_ps and _mm_store_ps require sixteen-byte alignment.
                    alignas (16) float arguments[4], results[4];

                    for (int i = 0; i < 4; ++i)
                        arguments[i] = i == lane ? edge : ordinaryArguments[i];

                    _mm_store_ps (results, shapes.four (_mm_load_ps (arguments)));

                    for (int i = 0; i < 4; ++i)
                        EXPECT_EQ (bitsOf (results[i]), bitsOf (function.library (arguments[i])))
                            << form->name << ' ' << function.name << " (" << arguments[i] << ") in lane " << i
                            << ", (" << edge << ") in lane " << lane;
                }
            }
        }
}
#endif

#if QUORVELLE_HAS_FOUR_LANES
TEST (ExpForm, EachBuildRoundsTheFloatsThatTellThemApartItsOwnWayInEveryShape)
{
    // The two floats on which glibc's builds of expf differ, and what each build gives.
    struct Case
    {
        float x, baseline, fused;
    };

    const Case cases[] { { 0x1.04845ep+5f, 0x1.f93e36p+46f, 0x1.f93e38p+46f },
                         { -0x1.f8cbb2p+5f, 0x1.f45324p-92f, 0x1.f45326p-92f } };

    for (const ExpForm* form : runnableFollowedForms())
        for (const auto& c : cases)
        {
            // Only the SSE2 form expects the baseline rounding; any other followed form, here the
            // FMA one, expects the fused rounding.
            const float expected = form == ExpForm::sse2() ? c.baseline : c.fused;
            const auto& exp = form->exp;

            alignas (16) float lanes[4];
            _mm_store_ps (lanes, exp.four (_mm_set1_ps (c.x)));
            float fromArray;
            exp.array (&c.x, &fromArray, 1);

            EXPECT_EQ (exp.one (c.x), expected) << form->name << ' ' << c.x;
            // _mm_set1_ps puts x in every lane, so one lane stands for all four.
            EXPECT_EQ (lanes[2], expected) << form->name << ' ' << c.x;
            EXPECT_EQ (fromArray, expected) << form->name << ' ' << c.x;
        }
}
#endif

TEST (ExpForm, ArrayGivesEveryValueForAnyLengthAlsoInPlaceAndWritesNothingBeyond)
{
    constexpr float untouched = -7.0f;

    for (const ExpForm* form : formsToTest())
        for (const auto& function : expFunctions)
        {
            // Edges and ordinary arguments by turns, so that every block of four mixes them.
            std::vector<float> arguments;
            for (const float edge : edgeArguments (function))
                arguments.insert (arguments.end(), { edge, ordinaryArguments[arguments.size() % 5], edge });

            // Lengths up to 11 cover empty input, fewer than four, and every remainder after one
            // or two blocks of four; the last length takes the whole list.
            std::vector<int> lengths { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, (int) arguments.size() };

            for (const int n : lengths)
            {
                const std::vector<float> in (arguments.begin(), arguments.begin() + n);
                // Four extra slots hold a negative sentinel that none of these functions returns
                // for any argument, so any write past n shows.
                std::vector<float> out ((size_t) n + 4, untouched);
                std::vector<float> inPlace (in);
                inPlace.resize ((size_t) n + 4, untouched);

                (form->*function.function).array (in.data(), out.data(), n);
                (form->*function.function).array (inPlace.data(), inPlace.data(), n);

                for (int i = 0; i < n + 4; ++i)
                {
                    const float expected = i < n ? function.library (in[(size_t) i]) : untouched;
                    EXPECT_EQ (bitsOf (out[(size_t) i]), bitsOf (expected)) << form->name << ' ' << function.name << " n " << n << " at " << i;
                    EXPECT_EQ (bitsOf (inPlace[(size_t) i]), bitsOf (expected)) << form->name << ' ' << function.name << " in place, n " << n << " at " << i;
                }
            }
        }
}
