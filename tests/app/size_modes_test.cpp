// The three size modes: which month views exist, their months, the clock kept across modes,
// and the frame stored as the window changes.

#include "AppTestKit.h"

// The mark and the stored setting change at once, while the compact window keeps its 320 by 76
// size and has no month views. Expanding then applies the stored choice: 520 wide with three
// months instead of 320 with one.
TEST_F(CalvoriaTest, TriplePreviewWhileCompactOnlyTakesEffectWhenExpanded)
{
  Start();
  Choose("Triple-Preview");
  EXPECT_TRUE(Marked("Triple-Preview"));
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 320, 76));
  EXPECT_EQ(Month("tMon"), nullptr);
  EXPECT_EQ(StoredBool("triple_preview"), 1) << "saved at once";

  Choose("Expand View");
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 520, 240));
  EXPECT_NE(Month("pMon"), nullptr);
  EXPECT_NE(Month("tMon"), nullptr);
  EXPECT_NE(Month("nMon"), nullptr);
  // Position stays and size follows the mode: 130 + 520 = 650 on the right, 130 + 240 = 370 at the
  // bottom.
  EXPECT_EQ(StoredRect("m_win_rect"), BRect(130, 130, 650, 370)) << "the frame follows the mode";

  Choose("Triple-Preview");
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 320, 240));
  EXPECT_EQ(Month("pMon"), nullptr);
  EXPECT_EQ(Month("nMon"), nullptr);
  EXPECT_TRUE(NearFrame(Frame("tMon"), BRect(3, 77, 317, 240)));
}

// Collapsing removes the month view but not the clock, so the pointer taken after the first
// expansion must still match after the second. The second expansion uses three months, which shows
// that the kept clock is also moved to the new place of tMon.
TEST_F(CalvoriaTest, ExpandingTwiceKeepsTheClockForTheNextExpansion)
{
  Start();
  Choose("Expand View");
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 320, 240));
  EXPECT_TRUE(Marked("Expand View"));
  EXPECT_TRUE(NearFrame(Frame("tMon"), BRect(3, 77, 317, 240)));
  TimeView* clock = Clock();
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(Hidden("tZeit"));
  EXPECT_EQ(Frame("tZeit"), Frame("tMon"));

  Choose("Expand View");
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 320, 76));
  EXPECT_FALSE(Marked("Expand View"));
  EXPECT_EQ(Month("tMon"), nullptr);
  EXPECT_EQ(Clock(), clock) << "the clock stays, below the window's edge";

  Choose("Triple-Preview");
  Choose("Expand View");
  EXPECT_EQ(Clock(), clock) << "and is reused";
  EXPECT_EQ(Frame("tZeit"), Frame("tMon")) << "in the middle month's place";
}

// The pairs hold the month first and then the year, with months counted from 1, in the order
// MonthShown returns them.
struct MonthsCase {
  int year, month, day;
  std::pair<int32, int32> previous, current, next;  // month, year
};

class MonthsAroundThePanel : public CalvoriaTest, public ::testing::WithParamInterface<MonthsCase> {};

TEST_P(MonthsAroundThePanel, ThreeMonthsAroundThePanelsMonth)
{
  const MonthsCase& c = GetParam();
  // The settings have to be stored before Start, so that the window comes up expanded with all
  // three month views and no menu choice is needed.
  StoreSettings([](Prefs* prefs) {
    prefs->show_expand = true;
    prefs->triple_preview = true;
  });
  Start();
  Requester* client = NewRequester();
  Ask(client, DateRequest(c.year, c.month, c.day, 10, 0));
  EXPECT_EQ(MonthShown("pMon"), c.previous);
  EXPECT_EQ(MonthShown("tMon"), c.current);
  EXPECT_EQ(MonthShown("nMon"), c.next);
  EXPECT_EQ(DayShown("tMon"), c.day);
}

INSTANTIATE_TEST_SUITE_P(Dates, MonthsAroundThePanel,
                         ::testing::Values(MonthsCase{2024, 12, 5, {11, 2024}, {12, 2024}, {1, 2025}},
                                           MonthsCase{2025, 1, 10, {12, 2024}, {1, 2025}, {2, 2025}},
                                           MonthsCase{2024, 6, 30, {5, 2024}, {6, 2024}, {7, 2024}}),
                         [](const ::testing::TestParamInfo<MonthsCase>& info) {
                           // Test names may hold only letters, digits and underscores, hence names
                           // such as 2024_12_5.
                           return std::to_string(info.param.year) + "_" + std::to_string(info.param.month) +
                                  "_" + std::to_string(info.param.day);
                         });

TEST_F(CalvoriaTest, MovingTheWindowStoresItsFrameAtOnceAndARestartFindsIt)
{
  Start();
  {
    // The lock ends with this block. While it is held the window's own thread cannot handle
    // messages, so Sync has to come after it.
    WindowLock lock(fWindow);
    fWindow->MoveTo(BPoint(301, 222));
  }
  Sync();
  EXPECT_EQ(StoredRect("m_win_rect"), BRect(301, 222, 621, 298));

  // Expanding keeps the moved corner and changes only the height: 222 + 76 = 298 becomes 222 + 240
  // = 462.
  Choose("Expand View");
  Stop();
  EXPECT_EQ(StoredRect("m_win_rect"), BRect(301, 222, 621, 462));

  Start();
  EXPECT_EQ(WindowFrame(), BRect(301, 222, 621, 462));
  EXPECT_NE(Month("tMon"), nullptr);
}

// With the clock shown, tMon is hidden although the window is still expanded. The stored mode must
// therefore not depend on whether the month is visible.
TEST_F(CalvoriaTest, ClosingWithTheClockShownKeepsTheExpandedMode)
{
  Start();
  Choose("Expand View");
  ClickField("hour");
  ASSERT_FALSE(Hidden("tZeit"));

  // The window's close control.
  fWindowMessenger.SendMessage(B_QUIT_REQUESTED);
  ASSERT_TRUE(WaitFor([this] { return WindowGone(); }));
  // The application's thread has to end before its object is deleted, as it could still be using
  // it. The pointer is cleared so that nothing reaches the deleted object through it.
  fAppThread.join();
  delete fApp;
  fApp = nullptr;
  EXPECT_EQ(StoredBool("show_expand"), 1);
  EXPECT_EQ(StoredRect("m_win_rect"), BRect(130, 130, 450, 370));
}
