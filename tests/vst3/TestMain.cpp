// Entry point of the module tests. The plug-in instances that the loaded module builds keep their
// settings and presets in the user's folders, so a fresh temporary home stands in for them: no
// real user's files are touched, and test processes running side by side never share one.

#include "tools/common/ThrowawayHome.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const ThrowawayHome home ("quorvelle-module-tests-");
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
