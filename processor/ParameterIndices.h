#pragma once

/** The parameter indices that the processor, its tests and its benchmark address by name; each
    is the position of its ID in parameterIds. */
namespace ParameterIndex
{
    constexpr int decay = 2;
    constexpr int lfoSpeed = 7;
    constexpr int lfo10x = 28;
    constexpr int arpRepeat = 31;
    constexpr int arpOct = 32;
    constexpr int arpSpeed = 33;
    constexpr int arpSync = 34;
    constexpr int arpActive = 35;
    constexpr int delayLeft = 42;
    constexpr int delayRight = 43;
    constexpr int delaySync = 47;
    constexpr int polyMode = 48;
}
