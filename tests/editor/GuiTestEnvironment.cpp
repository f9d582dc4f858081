#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** Components need the framework's GUI layer (message manager, desktop); nothing here opens a
    window, so no display is needed. */
class GuiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

[[maybe_unused]] auto* const guiTestEnvironment = ::testing::AddGlobalTestEnvironment (new GuiTestEnvironment);
} // namespace
