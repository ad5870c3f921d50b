#include <gtest/gtest.h>

#include <string>

#include "display/DisplayChoice.h"

namespace {

struct ChoiceCase {
  const char* name;
  const char* platformDisplay;
  const char* x11;
  const char* wayland;
  DisplayChoice::Kind kind;
  const char* error;  // for kRefused
};

class DisplayChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DisplayChoiceTable, FollowsTheEnvironment)
{
  const ChoiceCase& c = GetParam();
  DisplayChoice choice = ChooseDisplay(c.platformDisplay, c.x11, c.wayland);
  EXPECT_EQ(choice.kind, c.kind);
  EXPECT_EQ(choice.error, c.error != nullptr ? c.error : "");
}

// A program never falls back to running unseen: headless only when asked for by name.
INSTANTIATE_TEST_SUITE_P(
    Environment, DisplayChoiceTable,
    ::testing::Values(
        ChoiceCase{"headless_asked", "headless", nullptr, nullptr, DisplayChoice::kHeadless, nullptr},
        ChoiceCase{"headless_asked_with_a_screen", "headless", ":0", "wayland-0", DisplayChoice::kHeadless,
                   nullptr},
        ChoiceCase{"x11", nullptr, ":5", nullptr, DisplayChoice::kScreen, nullptr},
        ChoiceCase{"wayland", nullptr, nullptr, "wayland-1", DisplayChoice::kScreen, nullptr},
        ChoiceCase{"sdl_asked_without_variables", "sdl", nullptr, nullptr, DisplayChoice::kScreen, nullptr},
        ChoiceCase{"empty_platform_display_is_unset", "", ":5", nullptr, DisplayChoice::kScreen, nullptr},
        ChoiceCase{"nothing_set", nullptr, nullptr, nullptr, DisplayChoice::kRefused,
                   "no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
        ChoiceCase{"empty_values_are_unset", nullptr, "", "", DisplayChoice::kRefused,
                   "no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
        ChoiceCase{"unknown_backend", "headles", ":5", nullptr, DisplayChoice::kRefused,
                   "PLATFORM_DISPLAY=headles is not a display (headless or sdl)"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(CannotOpenDisplay, NamesTheDisplaysThatWereTried)
{
  EXPECT_EQ(CannotOpenDisplay(":99", nullptr), "cannot open display :99");
  EXPECT_EQ(CannotOpenDisplay(nullptr, "wayland-9"), "cannot open display wayland-9");
  EXPECT_EQ(CannotOpenDisplay(":99", "wayland-9"), "cannot open display :99 or wayland-9");
  EXPECT_EQ(CannotOpenDisplay("", ""), "cannot open a display (DISPLAY and WAYLAND_DISPLAY are not set)");
}

}  // namespace
