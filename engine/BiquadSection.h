#pragma once

#include "engine/Lanes.h"

/**
    The five coefficients and the memory of one second-order recursive section, or of several
    side by side (one in each lane of Sample), with the one recursion they all run.

    BiquadFilter is the section of one voice with its design settings; the voice's passes run four
    voices' filters as one BiquadSection of four lanes, gathered from and stored back to theirs.
*/
template <typename Sample>
struct BiquadSection
{
    Sample b0 = Sample (1.0f), b1 = Sample (0.0f), b2 = Sample (0.0f);
    Sample a1 = Sample (0.0f), a2 = Sample (0.0f);
    Sample x1 = Sample (0.0f), x2 = Sample (0.0f);
    Sample y1 = Sample (0.0f), y2 = Sample (0.0f);

    /** Five coefficients, as a design made afresh for each sample passes them. */
    struct Design
    {
        Sample b0, b1, b2, a1, a2;
    };

    /** The recursion's output that passes any value through. */
    static Sample unlimited (const Sample&, const Sample& y) noexcept { return y; }

    /** Filters one sample. */
    Sample processSample (Sample x) noexcept
    {
        return processSample (x, Design { b0, b1, b2, a1, a2 }, unlimited);
    }

    /** Filters one sample through design, which is in force for this sample only (the section's
        own coefficients stay as they are), with limit (x, y) deciding the output (and so the
        memory) from the input x and the recursion's own output y. */
    template <typename Limit>
    Sample processSample (Sample x, const Design& design, Limit&& limit) noexcept
    {
        const Sample y = limit (x, design.b0 * x + design.b1 * x1 + design.b2 * x2 - design.a1 * y1 - design.a2 * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    /** Puts a design in force for the next samples; the memory stays. */
    void setCoefficients (Sample newB0, Sample newB1, Sample newB2, Sample newA1, Sample newA2) noexcept
    {
        b0 = newB0;
        b1 = newB1;
        b2 = newB2;
        a1 = newA1;
        a2 = newA2;
    }

    /** The sections of n filters (or anything that is a BiquadSection<float>) side by side. */
    template <int n, typename Section>
    static BiquadSection gather (const PerLane<Section*, n>& sections) noexcept
    {
        const auto field = [&] (float BiquadSection<float>::*member)
        {
            return Lanes<n>::template gather<float> ([&] (int lane) { return sections[lane]->*member; });
        };

        BiquadSection s;
        s.setCoefficients (field (&BiquadSection<float>::b0), field (&BiquadSection<float>::b1), field (&BiquadSection<float>::b2),
                           field (&BiquadSection<float>::a1), field (&BiquadSection<float>::a2));
        s.x1 = field (&BiquadSection<float>::x1);
        s.x2 = field (&BiquadSection<float>::x2);
        s.y1 = field (&BiquadSection<float>::y1);
        s.y2 = field (&BiquadSection<float>::y2);
        return s;
    }

    /** The sections that are the same member of each of n owners, side by side. */
    template <int n, typename Owner, typename Section>
    static BiquadSection gather (const PerLane<Owner*, n>& owners, Section Owner::*member) noexcept
    {
        PerLane<const Section*, n> sections;

        for (int lane = 0; lane < n; ++lane)
            sections[lane] = &(owners[lane]->*member);

        return gather<n> (sections);
    }

    /** Stores each lane's memory back to the same member of its own owner. */
    template <int n, typename Owner, typename Section>
    void storeMemoryTo (const PerLane<Owner*, n>& owners, Section Owner::*member) const noexcept
    {
        PerLane<Section*, n> sections;

        for (int lane = 0; lane < n; ++lane)
            sections[lane] = &(owners[lane]->*member);

        storeMemoryTo<n> (sections);
    }

    /** Stores each lane's memory back to its own section; the coefficients are theirs already. */
    template <int n, typename Section>
    void storeMemoryTo (const PerLane<Section*, n>& sections) const noexcept
    {
        const auto field = [&] (const Sample& lanes, float BiquadSection<float>::*member)
        {
            Lanes<n>::template scatter<float> (lanes, [&] (int lane, float value) { sections[lane]->*member = value; });
        };

        field (x1, &BiquadSection<float>::x1);
        field (x2, &BiquadSection<float>::x2);
        field (y1, &BiquadSection<float>::y1);
        field (y2, &BiquadSection<float>::y2);
    }
};
