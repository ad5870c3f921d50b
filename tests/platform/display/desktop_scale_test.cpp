// The desktop's scale factor: CALVORIA_SCALE, then GDK_SCALE, then Xft.dpi / 96, each rounded
// to a quarter and used only between 1 and 4.
#include <gtest/gtest.h>

#include <string>

#include "display/DesktopScale.h"

namespace {

// A null calvoria or gdk stands for an unset variable and "" for one set to nothing; both are
// passed over. resources is never null here, as the failure message prints it unguarded.
struct ScaleCase {
  const char* calvoria;
  const char* gdk;
  const char* resources;
  float scale;
};

class DesktopScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DesktopScale, FirstUsableSettingWins)
{
  const ScaleCase& row = GetParam();
  // Exact comparison is sound because quarters have exact float values. The message replaces null
  // pointers with "(unset)" before streaming them.
  EXPECT_EQ(desktop_scale(row.calvoria, row.gdk, row.resources), row.scale)
      << "CALVORIA_SCALE=" << (row.calvoria ? row.calvoria : "(unset)")
      << " GDK_SCALE=" << (row.gdk ? row.gdk : "(unset)") << " resources=\"" << row.resources << "\"";
}

// Worked values: 120 / 96 is 1.25; 1.3 is 5.2 quarters, so 5, giving 1.25; 1.4 is 5.6 quarters, so
// 6, giving 1.5. A value out of range is passed over, not clamped: "9" ends at the default 1
// rather than 4, and 72 / 96 = 0.75 does too. The last row shows that Xft.dpi must be the whole
// resource name, not the tail of another.
INSTANTIATE_TEST_SUITE_P(
    Settings, DesktopScale,
    ::testing::Values(ScaleCase{nullptr, nullptr, "", 1}, ScaleCase{"2", "3", "Xft.dpi:\t96\n", 2},
                      ScaleCase{nullptr, "3", "Xft.dpi:\t96\n", 3},
                      ScaleCase{nullptr, nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\n", 2},
                      ScaleCase{nullptr, nullptr, "Xft.dpi:\t144", 1.5f},
                      ScaleCase{nullptr, nullptr, "Xft.dpi: 120\n", 1.25f},  // 1.25 exactly
                      ScaleCase{"1.3", nullptr, "", 1.25f},                  // to the nearest quarter
                      ScaleCase{"1.4", nullptr, "", 1.5f},
                      ScaleCase{" 2 ", nullptr, "", 2},                 // blanks around it
                      ScaleCase{"2x", "2", "", 2},                      // not a number: next
                      ScaleCase{"0.5", nullptr, "Xft.dpi:\t192\n", 2},  // below 1: next
                      ScaleCase{"9", nullptr, "", 1}, ScaleCase{"nan", nullptr, "", 1},
                      ScaleCase{"inf", nullptr, "", 1}, ScaleCase{"", "", "Xft.dpi:\t72\n", 1},
                      ScaleCase{nullptr, nullptr, "Xft.dpi:\n", 1},
                      ScaleCase{nullptr, nullptr, "XXft.dpi:\t192\n", 1}));

}  // namespace
