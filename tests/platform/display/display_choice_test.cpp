/*
 * Checks how four environment values decide between a screen, headless running and a refusal.
 * ChooseDisplay gets the values as arguments, so the table never touches the real environment and
 * the rows do not depend on each other. Each row gives the values and the expected choice; the
 * error text is compared in full, since it is what a user would read. CannotOpenDisplay, the
 * message for a display that was chosen but did not open, is checked separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/DisplayChoice.h"

namespace {

using K = DisplayChoice;

// Null stands for an unset variable; "" is one that is set but empty, and the rows expect both to
// act alike.
struct ChoiceCase {
  const char* name;
  const char* platformDisplay;
  const char* x11;
  const char* wayland;
  const char* sdlDriver;
  DisplayChoice::Kind kind;
  // Rows of another kind carry kSDL and false here only to fill the fields; they are not compared.
  DisplayChoice::Opener opener;  // for kScreen
  // True in just one row: with :5 and wayland-1 both set and nothing asked for, X11 opens first
  // and SDL may be tried after it. Asking for x11 by name with the same displays turns this off.
  bool sdlMayFollow;
  const char* error;  // for kRefused
};

class DisplayChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

// PLATFORM_DISPLAY decides first when it is not empty, and an unknown value such as "headles" is
// refused although :5 is there. Otherwise a named SDL driver picks SDL even beside an X display,
// then DISPLAY picks X11, then WAYLAND_DISPLAY picks SDL; with none of them the choice is refused.
TEST_P(DisplayChoiceTable, FollowsTheEnvironment)
{
  const ChoiceCase& c = GetParam();
  DisplayChoice choice = ChooseDisplay(c.platformDisplay, c.x11, c.wayland, c.sdlDriver);
  EXPECT_EQ(choice.kind, c.kind);
  if (c.kind == DisplayChoice::kScreen) {
    EXPECT_EQ(choice.opener, c.opener);
    EXPECT_EQ(choice.sdlMayFollow, c.sdlMayFollow);
  }
  // Compared for every kind, so a screen or headless choice must leave the error empty.
  EXPECT_EQ(choice.error, c.error != nullptr ? c.error : "");
}

// A program never falls back to running unseen: headless only when asked for by name.
INSTANTIATE_TEST_SUITE_P(
    Environment, DisplayChoiceTable,
    ::testing::Values(
        ChoiceCase{"headless_asked", "headless", nullptr, nullptr, nullptr, K::kHeadless, K::kSDL, false,
                   nullptr},
        ChoiceCase{"headless_asked_with_a_screen", "headless", ":0", "wayland-0", nullptr, K::kHeadless,
                   K::kSDL, false, nullptr},
        ChoiceCase{"x11", nullptr, ":5", nullptr, nullptr, K::kScreen, K::kX11, false, nullptr},
        ChoiceCase{"x11_beside_wayland", nullptr, ":5", "wayland-1", nullptr, K::kScreen, K::kX11, true,
                   nullptr},
        ChoiceCase{"x11_asked", "x11", ":5", "wayland-1", nullptr, K::kScreen, K::kX11, false, nullptr},
        ChoiceCase{"x11_asked_without_display", "x11", nullptr, "wayland-1", nullptr, K::kRefused, K::kSDL,
                   false, "PLATFORM_DISPLAY=x11 needs an X server, and DISPLAY is not set"},
        ChoiceCase{"wayland", nullptr, nullptr, "wayland-1", nullptr, K::kScreen, K::kSDL, false, nullptr},
        ChoiceCase{"sdl_driver_named", nullptr, ":5", "wayland-1", "wayland", K::kScreen, K::kSDL, false,
                   nullptr},
        ChoiceCase{"sdl_asked", "sdl", ":5", nullptr, nullptr, K::kScreen, K::kSDL, false, nullptr},
        ChoiceCase{"sdl_asked_without_variables", "sdl", nullptr, nullptr, nullptr, K::kScreen, K::kSDL,
                   false, nullptr},
        ChoiceCase{"empty_platform_display_is_unset", "", ":5", nullptr, "", K::kScreen, K::kX11, false,
                   nullptr},
        ChoiceCase{"nothing_set", nullptr, nullptr, nullptr, nullptr, K::kRefused, K::kSDL, false,
                   "no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
        ChoiceCase{"empty_values_are_unset", nullptr, "", "", nullptr, K::kRefused, K::kSDL, false,
                   "no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
        ChoiceCase{"unknown_backend", "headles", ":5", nullptr, nullptr, K::kRefused, K::kSDL, false,
                   "PLATFORM_DISPLAY=headles is not a display (headless, x11 or sdl)"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(CannotOpenDisplay, NamesTheDisplaysThatWereTried)
{
  EXPECT_EQ(CannotOpenDisplay(":99", nullptr), "cannot open display :99");
  EXPECT_EQ(CannotOpenDisplay(nullptr, "wayland-9"), "cannot open display wayland-9");
  EXPECT_EQ(CannotOpenDisplay(":99", "wayland-9"), "cannot open display :99 or wayland-9");
  // Empty names count as unset here too, so the message names the variables instead of ending in a
  // blank.
  EXPECT_EQ(CannotOpenDisplay("", ""), "cannot open a display (DISPLAY and WAYLAND_DISPLAY are not set)");
}

}  // namespace
