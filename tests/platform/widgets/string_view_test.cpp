/*
 * Checks where a string view really draws by reading pixels back from the window. InkColumns()
 * reduces the frame to its first and last dark column, and the tests compare these with the
 * alignment, the measured text width or the length of a replaced text. Changes are made under the
 * window lock, and Settle() has to come before pixels are read, so that the drawing is done.
 */
#include <StringView.h>

#include <functional>

#include "WidgetScene.h"

namespace {

// Both edges count as pixels, so the frame is 200 columns wide, 10 to 209, far wider than "12:45"
// needs; the alignments therefore give clearly different positions.
const BRect kFrame(10, 10, 209, 39);

// The leftmost and rightmost columns with dark (text) pixels inside the frame; -1 when none.
std::pair<int32, int32> InkColumns(const std::function<rgb_color(int32, int32)>& at)
{
  // The scan goes column by column from the left: first is set once, last moves on with every dark
  // column. With ink in columns 12 to 40 the result is {12, 40}.
  int32 first = -1;
  int32 last = -1;
  for (int32 x = int32(kFrame.left); x <= int32(kFrame.right); x++) {
    for (int32 y = int32(kFrame.top); y <= int32(kFrame.bottom); y++) {
      if (Brightness(at(x, y)) < 128) {
        if (first < 0)
          first = x;
        last = x;
        // One dark pixel is enough to count the column.
        break;
      }
    }
  }
  return {first, last};
}

struct AlignCase {
  const char* name;
  alignment align;
};

class StringViewAlign : public WidgetScene, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(StringViewAlign, TextLiesWhereItsAlignmentSays)
{
  BStringView* view = Add(new BStringView(kFrame, "text", "12:45"));
  {
    WindowLock lock(fWindow);
    view->SetAlignment(GetParam().align);
    view->SetHighColor(0, 0, 0);
  }
  Settle();
  auto [first, last] = InkColumns([this](int32 x, int32 y) { return Pixel(x, y); });
  ASSERT_GE(first, 0) << "no text drawn";
  float width;
  {
    WindowLock lock(fWindow);
    width = view->StringWidth("12:45");
  }
  // Both columns are inclusive, hence the + 1: 12 to 40 is 29 columns. The tolerance covers the
  // blank space that glyphs carry at their sides.
  EXPECT_NEAR(last - first + 1, width, 3);
  switch (GetParam().align) {
    case B_ALIGN_LEFT:
      EXPECT_LE(first - kFrame.left, 2);
      break;
    case B_ALIGN_RIGHT:
      EXPECT_LE(kFrame.right - last, 2);
      break;
    default:
      // Centred text leaves nearly equal gaps on both sides.
      EXPECT_NEAR(first - kFrame.left, kFrame.right - last, 3);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Alignments, StringViewAlign,
                         ::testing::Values(AlignCase{"left", B_ALIGN_LEFT}, AlignCase{"right", B_ALIGN_RIGHT},
                                           AlignCase{"centre", B_ALIGN_CENTER}),
                         [](const ::testing::TestParamInfo<AlignCase>& info) {
                           return std::string(info.param.name);
                         });

class StringViewScene : public WidgetScene {};

TEST_F(StringViewScene, SetTextRedrawsTheNewTextOnly)
{
  BStringView* view = Add(new BStringView(kFrame, "text", "a much longer text than the next"));
  {
    WindowLock lock(fWindow);
    view->SetHighColor(0, 0, 0);
    view->SetText("ok");
    EXPECT_STREQ(view->Text(), "ok");
  }
  Settle();
  auto [first, last] = InkColumns([this](int32 x, int32 y) { return Pixel(x, y); });
  ASSERT_GE(first, 0);
  // Leftovers of the long text would stretch the ink well past the two letters of "ok".
  EXPECT_LT(last - first, 30) << "the old, longer text was left standing";
  {
    WindowLock lock(fWindow);
    view->SetText(nullptr);
    EXPECT_STREQ(view->Text(), "");
  }
  Settle();
  // A null text counts as empty, and the view must also wipe what it drew before.
  EXPECT_EQ(InkColumns([this](int32 x, int32 y) { return Pixel(x, y); }).first, -1);
}

}  // namespace
