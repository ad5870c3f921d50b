/*
 * Draws with a BView into an off-screen bitmap and checks the pixels that come out. The Picture
 * fixture makes a white 40 x 30 bitmap with one view, keeps the bitmap locked for the length of
 * the test and leaves black as the high colour. Tests draw through fView and read back with At,
 * Ink and InkCount; the count catches stray pixels that single probes would miss. The tests of
 * bitmaps, colours and fonts at the end need no view and stand without the fixture.
 */
#include <Bitmap.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <View.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const rgb_color kWhite = make_color(255, 255, 255);
const rgb_color kBlack = make_color(0, 0, 0);
const rgb_color kRed = make_color(255, 0, 0);

// A 40 x 30 white picture with one view covering it; each test draws into it directly.
class Picture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Edges are inclusive, so 0..39 by 0..29 is 40 x 30 pixels, the same numbers InkCount loops
    // over. The last argument lets the bitmap take views.
    fBitmap = new BBitmap(BRect(0, 0, 39, 29), B_RGB32, true);
    ASSERT_EQ(fBitmap->InitCheck(), B_OK);
    fView = new BView(fBitmap->Bounds(), "canvas", B_FOLLOW_ALL, B_WILL_DRAW);
    fBitmap->AddChild(fView);
    // Held until TearDown, because drawing without the lock leaves no ink.
    ASSERT_TRUE(fBitmap->Lock());
    fView->SetHighColor(kWhite);
    fView->FillRect(fBitmap->Bounds());
    // Tests that set no colour count on black here; a high colour left white would draw nothing
    // Ink can see.
    fView->SetHighColor(kBlack);
  }
  void TearDown() override
  {
    // Gives back the lock SetUp took, so a test that unlocks has to lock again before it ends. The
    // view is not deleted here, only the bitmap it was added to.
    fBitmap->Unlock();
    delete fBitmap;
  }

  rgb_color At(int32 x, int32 y) const { return fBitmap->PixelAt(x, y); }
  // Any colour but white counts, the pale edges of antialiased text too. White drawn on white does
  // not show.
  bool Ink(int32 x, int32 y) const { return At(x, y) != kWhite; }
  // Pixels of the picture that are not white.
  int32 InkCount() const
  {
    int32 count = 0;
    for (int32 y = 0; y < 30; y++)
      for (int32 x = 0; x < 40; x++) count += Ink(x, y) ? 1 : 0;
    return count;
  }

  BBitmap* fBitmap = nullptr;
  BView* fView = nullptr;
};

TEST_F(Picture, FillRectCoversBothEdgesInclusive)
{
  fView->FillRect(BRect(0, 0, 9, 9));
  EXPECT_EQ(At(0, 0), kBlack);
  EXPECT_EQ(At(9, 9), kBlack);
  EXPECT_EQ(At(10, 9), kWhite);
  EXPECT_EQ(At(9, 10), kWhite);
  // 0..9 is ten pixels each way, so 10 x 10.
  EXPECT_EQ(InkCount(), 100);
}

TEST_F(Picture, OnePixelLineCoversExactlyItsRow)
{
  fView->StrokeLine(BPoint(0, 5), BPoint(9, 5));
  for (int32 x = 0; x < 10; x++) EXPECT_EQ(At(x, 5), kBlack) << "x " << x;
  EXPECT_EQ(InkCount(), 10);
}

TEST_F(Picture, VerticalLineAndSinglePointLine)
{
  fView->StrokeLine(BPoint(3, 2), BPoint(3, 8));
  fView->StrokeLine(BPoint(20, 20), BPoint(20, 20));
  for (int32 y = 2; y <= 8; y++) EXPECT_EQ(At(3, y), kBlack) << "y " << y;
  EXPECT_EQ(At(20, 20), kBlack);
  // Seven pixels for y 2..8 and one for the line whose ends are the same point.
  EXPECT_EQ(InkCount(), 8);
}

TEST_F(Picture, StrokeRectDrawsOnlyTheBorderPixels)
{
  fView->StrokeRect(BRect(2, 2, 7, 6));
  for (int32 x = 2; x <= 7; x++) {
    EXPECT_EQ(At(x, 2), kBlack);
    EXPECT_EQ(At(x, 6), kBlack);
  }
  for (int32 y = 2; y <= 6; y++) {
    EXPECT_EQ(At(2, y), kBlack);
    EXPECT_EQ(At(7, y), kBlack);
  }
  EXPECT_EQ(At(4, 4), kWhite);
  // Top and bottom rows have six pixels each (x 2..7). The sides add only y 3..5, as the corners
  // are counted already: 12 + 6 = 18.
  EXPECT_EQ(InkCount(), 2 * 6 + 2 * 3);
}

TEST_F(Picture, DrawingIsClippedToTheView)
{
  BView* child = new BView(BRect(10, 10, 19, 19), "child", B_FOLLOW_NONE, B_WILL_DRAW);
  fView->AddChild(child);
  child->SetHighColor(kRed);
  // Reaches past the child on all four sides; only its own 10 x 10 pixels may turn red.
  child->FillRect(BRect(-5, -5, 30, 30));
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(19, 19), kRed);
  EXPECT_EQ(At(9, 10), kWhite);
  EXPECT_EQ(At(20, 19), kWhite);
  EXPECT_EQ(InkCount(), 100);
  // The child's coordinates start at its own top left corner.
  child->SetHighColor(kBlack);
  child->FillRect(BRect(0, 0, 0, 0));
  EXPECT_EQ(At(10, 10), kBlack);
}

TEST_F(Picture, ParentDrawingLeavesOpaqueChildrenAlone)
{
  BView* child = new BView(BRect(10, 10, 19, 19), "child", B_FOLLOW_NONE, B_WILL_DRAW);
  fView->AddChild(child);
  child->SetHighColor(kRed);
  child->FillRect(child->Bounds());
  // The fill spans the child's area as well, but the child is cut out of what the parent can
  // paint, so its red stays.
  fView->FillRect(fView->Bounds());
  EXPECT_EQ(At(15, 15), kRed);
  EXPECT_EQ(At(5, 5), kBlack);
}

TEST_F(Picture, FilledShapesStayInsideTheirRectangle)
{
  struct Case {
    const char* name;
    std::function<void(BView*)> draw;
  };
  const Case cases[] = {
      {"ellipse", [](BView* v) { v->FillEllipse(BRect(10, 5, 29, 24)); }},
      {"round rect", [](BView* v) { v->FillRoundRect(BRect(10, 5, 29, 24), 4, 4); }},
      {"arc", [](BView* v) { v->FillArc(BRect(10, 5, 29, 24), 0, 360); }},
      {"triangle", [](BView* v) { v->FillTriangle(BPoint(10, 24), BPoint(29, 24), BPoint(20, 5)); }},
  };
  // The shapes share one bitmap, so each round paints it white first and then goes back to black.
  for (const Case& c : cases) {
    fView->SetHighColor(kWhite);
    fView->FillRect(fView->Bounds());
    fView->SetHighColor(kBlack);
    c.draw(fView);
    EXPECT_EQ(At(20, 18), kBlack) << c.name;  // well inside
    // These four probes lie one pixel outside the rectangle 10..29 by 5..24: left, right, above
    // and below.
    EXPECT_FALSE(Ink(9, 15)) << c.name;
    EXPECT_FALSE(Ink(30, 15)) << c.name;
    EXPECT_FALSE(Ink(20, 4)) << c.name;
    EXPECT_FALSE(Ink(20, 25)) << c.name;
  }
}

TEST_F(Picture, PieCoversOnlyItsQuarter)
{
  // 0 degrees points right, angles grow counter-clockwise: 0..90 is the top right quarter.
  fView->FillArc(BRect(0, 0, 29, 29), 0, 90);
  // The circle's middle is near (14.5, 14.5), so the probes at 7 and 22 fall one into each
  // quarter.
  EXPECT_TRUE(Ink(22, 7));
  EXPECT_FALSE(Ink(7, 7));
  EXPECT_FALSE(Ink(22, 22));
  EXPECT_FALSE(Ink(7, 22));
}

// Text that is not UTF-8 (a Latin-1 name) is measured and drawn with U+FFFD in place of its bad
// bytes, and what comes after it is measured and drawn as before.
TEST_F(Picture, TextThatIsNotUtf8SpoilsNothingAfterIt)
{
  // Measured before any bad text, to be compared with the same measurement afterwards.
  float before = fView->StringWidth("Mg");
  ASSERT_GT(before, 8.0f);
  // 0xe9 opens a three-byte sequence in UTF-8 but the string ends there, so it is one bad byte; ef
  // bf bd is U+FFFD written out.
  EXPECT_FLOAT_EQ(fView->StringWidth("caf\xe9"), fView->StringWidth("caf\xef\xbf\xbd"));
  EXPECT_GT(fView->StringWidth("caf\xe9"), fView->StringWidth("caf"));
  EXPECT_FLOAT_EQ(be_plain_font->StringWidth("caf\xe9"), be_plain_font->StringWidth("caf\xef\xbf\xbd"));
  EXPECT_FLOAT_EQ(fView->StringWidth("Mg"), before);

  fView->DrawString("\xe9\xe9", BPoint(1, 12));
  // Kept so that the second text is judged only by the ink it adds.
  int32 first = InkCount();
  EXPECT_GT(first, 10) << "the replacement characters are drawn";
  fView->DrawString("Mg", BPoint(2, 27));
  EXPECT_GT(InkCount(), first + 10) << "the next text is drawn as well";
}

TEST_F(Picture, DrawStringPutsInkAboveTheBaselineAndMovesThePen)
{
  const char* text = "Mg";
  float width = fView->StringWidth(text);
  ASSERT_GT(width, 8.0f);
  fView->DrawString(text, BPoint(2, 20));
  // The pen starts at x 2 and moves on by exactly the width StringWidth gave.
  EXPECT_FLOAT_EQ(fView->PenLocation().x, 2 + width);
  font_height height;
  fView->GetFontHeight(&height);
  int32 inkAbove = 0, inkFarRight = 0;
  for (int32 y = 0; y < 30; y++) {
    for (int32 x = 0; x < 40; x++) {
      if (!Ink(x, y))
        continue;
      // The band from the font's ascent down to the baseline at y 20, both ends included.
      if (y <= 20 && y >= 20 - int32(height.ascent))
        inkAbove++;
      // One pixel beyond the measured width is allowed for.
      if (x > 2 + width + 1)
        inkFarRight++;
    }
  }
  EXPECT_GT(inkAbove, 10);
  EXPECT_EQ(inkFarRight, 0);
}

TEST_F(Picture, PatternsMixHighAndLowColours)
{
  fView->SetLowColor(kRed);
  // A checkerboard of high and low colour: 8 x 8 is 64 pixels, 32 of each. As the two counts add
  // up to 64, no third colour can be among them.
  fView->FillRect(BRect(0, 0, 7, 7), B_MIXED_COLORS);
  int32 black = 0, red = 0;
  for (int32 y = 0; y < 8; y++) {
    for (int32 x = 0; x < 8; x++) {
      black += At(x, y) == kBlack ? 1 : 0;
      red += At(x, y) == kRed ? 1 : 0;
    }
  }
  EXPECT_EQ(black, 32);
  EXPECT_EQ(red, 32);
  fView->FillRect(BRect(10, 0, 12, 2), B_SOLID_LOW);
  EXPECT_EQ(At(11, 1), kRed);
}

TEST_F(Picture, AlphaModeBlendsAndCopyModeDoesNot)
{
  // In copy mode the alpha of 128 has no effect on the colour: the first square comes out plain
  // black.
  fView->SetHighColor(make_color(0, 0, 0, 128));
  fView->FillRect(BRect(0, 0, 3, 3));
  EXPECT_EQ(At(1, 1), kBlack);
  fView->SetDrawingMode(B_OP_ALPHA);
  fView->FillRect(BRect(10, 0, 13, 3));
  rgb_color blended = At(11, 1);
  // Black at 128/255 over white leaves 255 - 128 = 127; the tolerance of 2 allows for rounding.
  EXPECT_NEAR(blended.red, 127, 2);
  EXPECT_EQ(blended.red, blended.blue);
}

TEST_F(Picture, EraseAndInvertModes)
{
  fView->FillRect(BRect(0, 0, 9, 9));
  fView->SetLowColor(kRed);
  fView->SetDrawingMode(B_OP_ERASE);
  // Erasing paints the low colour, here over x 0..4 only, so x 5..9 is still black for the next
  // step.
  fView->FillRect(BRect(0, 0, 4, 9));
  EXPECT_EQ(At(2, 2), kRed);
  EXPECT_EQ(At(7, 2), kBlack);
  fView->SetDrawingMode(B_OP_COPY);
  // Spans five black columns (5..9) and five white ones (10..14), so both directions are seen in
  // one call.
  fView->InvertRect(BRect(5, 0, 14, 9));
  EXPECT_EQ(At(7, 2), kWhite);                 // black inverted
  EXPECT_EQ(At(12, 2), kBlack);                // white inverted
  EXPECT_EQ(fView->DrawingMode(), B_OP_COPY);  // InvertRect leaves the mode as it was
}

TEST_F(Picture, DrawBitmapCopiesPixelsAtThePoint)
{
  BBitmap source(BRect(0, 0, 1, 1), B_RGB32);
  // Four bytes a pixel in the order blue, green, red, alpha, so 0, 0, 255, 255 is red. Two pixels
  // fill a row of 8 bytes; the third and fourth pixel are the second row.
  const uint8 bits[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255};
  source.SetBits(bits, sizeof(bits), 0, B_RGB32);
  fView->DrawBitmap(&source, BPoint(5, 6));
  EXPECT_EQ(At(5, 6), kRed);
  EXPECT_EQ(At(6, 6), make_color(0, 255, 0));
  EXPECT_EQ(At(5, 7), make_color(0, 0, 255));
  EXPECT_EQ(At(6, 7), kBlack);
  EXPECT_EQ(InkCount(), 4);
}

TEST_F(Picture, NothingIsDrawnWithoutTheLock)
{
  // Lets go of the lock SetUp took. It is taken again below for reading the pixels and for the
  // Unlock in TearDown.
  fBitmap->Unlock();
  fView->FillRect(BRect(0, 0, 9, 9));
  ASSERT_TRUE(fBitmap->Lock());
  EXPECT_EQ(InkCount(), 0);
}

TEST_F(Picture, RoundRectLeavesItsCornersOutsideTheRadius)
{
  fView->FillRoundRect(BRect(0, 0, 29, 19), 6, 6);
  EXPECT_FALSE(Ink(0, 0));
  EXPECT_FALSE(Ink(29, 0));
  EXPECT_FALSE(Ink(0, 19));
  EXPECT_FALSE(Ink(29, 19));
  EXPECT_EQ(At(6, 0), kBlack);   // the straight top edge starts after the radius
  EXPECT_EQ(At(0, 10), kBlack);  // the straight left edge
  EXPECT_EQ(At(3, 3), kBlack);   // inside the corner's curve
  // Wipes the filled shape; otherwise its ink would still be inside the outline checked next.
  fView->SetHighColor(kWhite);
  fView->FillRect(fView->Bounds());
  fView->SetHighColor(kBlack);
  fView->StrokeRoundRect(BRect(0, 0, 29, 19), 6, 6);
  EXPECT_TRUE(Ink(15, 0));
  EXPECT_FALSE(Ink(15, 10));
  EXPECT_FALSE(Ink(0, 0));
}

TEST_F(Picture, PenSizeWidensLinesAroundTheirPixels)
{
  fView->SetPenSize(3);
  fView->StrokeLine(BPoint(5, 10), BPoint(30, 10));
  // Three wide means the line's own row and one on each side: 9, 10 and 11.
  for (int32 y = 9; y <= 11; y++) EXPECT_EQ(At(15, y), kBlack) << "y " << y;
  EXPECT_FALSE(Ink(15, 8));
  EXPECT_FALSE(Ink(15, 12));
  EXPECT_EQ(fView->PenSize(), 3.0f);
}

TEST_F(Picture, HalfDiscArcCoversTheUpperHalfOnly)
{
  fView->FillArc(BRect(0, 0, 29, 29), 0, 180);
  // The middle is near y 14.5, so y 5 and 13 lie in the upper half and y 20 and 22 in the lower.
  EXPECT_EQ(At(15, 5), kBlack);
  EXPECT_EQ(At(5, 13), kBlack);
  EXPECT_FALSE(Ink(15, 22));
  EXPECT_FALSE(Ink(5, 20));
  EXPECT_FALSE(Ink(0, 0));  // outside the circle
}

TEST_F(Picture, TextInkIsTheHighColour)
{
  fView->SetHighColor(kRed);
  fView->SetFont(be_bold_font);
  fView->SetFontSize(20);
  fView->DrawString("H", BPoint(5, 25));
  int32 red = 0, other = 0;
  for (int32 y = 0; y < 30; y++) {
    for (int32 x = 0; x < 40; x++) {
      rgb_color c = At(x, y);
      // Red mixed into white gives equal green and blue with red at least as high, such as (255,
      // 128, 128). Whatever breaks that pattern counts as other.
      if (c == kRed)
        red++;
      else if (c != kWhite && (c.green != c.blue || c.red < c.green))
        other++;  // antialiased edges mix red into white: never another hue
    }
  }
  EXPECT_GT(red, 20);
  EXPECT_EQ(other, 0);
  // Nothing below the baseline for a letter without a descender.
  for (int32 x = 0; x < 40; x++) EXPECT_FALSE(Ink(x, 27)) << "x " << x;
}

TEST_F(Picture, HiddenViewsAreNotDrawn)
{
  BView* child = new BView(BRect(10, 10, 19, 19), "child", B_FOLLOW_NONE, B_WILL_DRAW);
  fView->AddChild(child);
  child->Hide();
  EXPECT_TRUE(child->IsHidden());
  child->SetHighColor(kRed);
  child->FillRect(child->Bounds());
  EXPECT_EQ(InkCount(), 0);
  // A child of a hidden view is hidden too.
  BView* grandchild = new BView(BRect(0, 0, 4, 4), "grandchild", B_FOLLOW_NONE, B_WILL_DRAW);
  // The grandchild is never hidden itself; it takes its state from the child above it.
  child->AddChild(grandchild);
  EXPECT_TRUE(grandchild->IsHidden());
  grandchild->FillRect(grandchild->Bounds());
  EXPECT_EQ(InkCount(), 0);
  // The same fill now leaves ink, so it was the hiding that stopped it before.
  child->Show();
  child->FillRect(child->Bounds());
  EXPECT_EQ(At(15, 15), kRed);
}

TEST(Bitmaps, SpacesAndClearing)
{
  BBitmap white(BRect(0, 0, 4, 2), B_BITMAP_CLEAR_TO_WHITE, B_RGB32);
  ASSERT_EQ(white.InitCheck(), B_OK);
  EXPECT_EQ(white.PixelAt(4, 2), kWhite);
  // Five pixels of four bytes each, with no padding.
  EXPECT_EQ(white.BytesPerRow(), 20);

  BBitmap palette(BRect(0, 0, 2, 0), B_BITMAP_CLEAR_TO_WHITE, B_CMAP8);
  ASSERT_EQ(palette.InitCheck(), B_OK);
  EXPECT_EQ(palette.PixelAt(1, 0), kWhite);
  // Colours written to a palette bitmap come back as their nearest palette entry.
  const uint8 rgb[] = {0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0};  // red, black, transparent
  // Leaves out the last four bytes, so only two pixels are written and the third keeps the white
  // it was cleared to, palette index 63.
  palette.SetBits(rgb, sizeof(rgb) - 4, 0, B_RGB32);
  EXPECT_EQ(palette.PixelAt(0, 0), kRed);
  EXPECT_EQ(palette.PixelAt(1, 0), kBlack);
  EXPECT_EQ(static_cast<const uint8*>(palette.Bits())[2], 63) << "untouched stays white";

  BBitmap copy(&palette);
  EXPECT_EQ(copy.PixelAt(0, 0), kRed);
  // Views need 32-bit pixels.
  BBitmap refused(BRect(0, 0, 9, 9), B_CMAP8, true);
  EXPECT_NE(refused.InitCheck(), B_OK);
  // The right edge lies left of the left one, so there are no pixels to make.
  BBitmap invalid(BRect(0, 0, -1, -1), B_RGB32);
  EXPECT_NE(invalid.InitCheck(), B_OK);
}

TEST(Colors, TintLightensBelowOneAndDarkensAbove)
{
  rgb_color grey = make_color(100, 150, 200);
  EXPECT_EQ(tint_color(grey, B_NO_TINT), grey);
  // The two extremes give pure white and pure black, whatever colour goes in.
  EXPECT_EQ(tint_color(grey, B_LIGHTEN_MAX_TINT), kWhite);
  EXPECT_EQ(tint_color(grey, B_DARKEN_MAX_TINT), kBlack);
  rgb_color lighter = tint_color(grey, B_LIGHTEN_1_TINT);
  rgb_color darker = tint_color(grey, B_DARKEN_1_TINT);
  EXPECT_GT(lighter.red, grey.red);
  EXPECT_LT(darker.red, grey.red);
  EXPECT_LT(tint_color(grey, B_DARKEN_2_TINT).green, darker.green);
  EXPECT_EQ(ui_color(B_MENU_BACKGROUND_COLOR), make_color(216, 216, 216));
}

TEST(Fonts, PlainAndBoldAreDejaVuAtTwelvePixels)
{
  font_family family;
  font_style style;
  be_plain_font->GetFamilyAndStyle(&family, &style);
  EXPECT_STREQ(family, "DejaVu Sans");
  EXPECT_FLOAT_EQ(be_plain_font->Size(), 12.0f);
  EXPECT_TRUE(be_bold_font->IsBold());
  EXPECT_FALSE(be_plain_font->IsBold());
  // Wider strings measure wider, bold wider than plain, and a bigger size scales the width.
  float plain = be_plain_font->StringWidth("Wednesday");
  EXPECT_GT(plain, be_plain_font->StringWidth("Wed"));
  EXPECT_GT(be_bold_font->StringWidth("Wednesday"), plain);
  BFont big(be_plain_font);
  big.SetSize(24);
  // Twice the size gives twice the width, with one pixel of leeway.
  EXPECT_NEAR(big.StringWidth("Wednesday"), 2 * plain, 1.0f);
  // The second argument limits the measuring to the first three bytes, so both calls measure
  // "Wed".
  EXPECT_FLOAT_EQ(be_plain_font->StringWidth("Wed", 3), be_plain_font->StringWidth("Wednesday", 3));
  font_height height;
  be_plain_font->GetHeight(&height);
  EXPECT_GT(height.ascent, 8.0f);
  EXPECT_LT(height.ascent, 13.0f);
  EXPECT_GT(height.descent, 1.0f);
}

}  // namespace
