/*
 * Clicks into a real month view and checks what follows. The view asks its window for a date field
 * with 'TDSV' and sends a picked day to the application with 'NDAY'; a secondary click exports the
 * month or opens a memo. Window and application each keep a log of what they receive. Before a
 * test claims that no pick was sent, it calls SyncApp, since a message could otherwise still be on
 * its way.
 */
#include <AlertTesting.h>
#include <OS.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "DayView.h"
#include "HtmlCalendar.h"
#include "MonView.h"
#include "Prefs.h"
#include "ProgramTestKit.h"
#include "STMarkups.h"

namespace {

// A month view in a window of its own, with a mark-day file and an application that records
// the days picked.
class MonthClicks : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Written before the settings and the registry are created below, so that they find this
    // home's file.
    fHome.WriteFile("people/MarkDays",
                    "[HD][2026/05/14][Dentist at nine][user]\n"
                    "[HD][2026/05/13][-][user]\n");
    UseDefaultLabels();
    Prefs::getSTPrefs()->HtmModus = 1;
    STMarkups::getSTMarkups();
    // The application object is shared by all tests, so its log still holds what the previous test
    // caused.
    RecordingApp::Get().fLog.Clear();

    fWindow = new RecordingWindow(BRect(100, 100, 413, 263));
    fView = new MonView(BRect(0, 0, 313, 163), "tMon", 2026, 5, 11, false);
    fView->SetExporter(export_html_calendar);  // as the main window wires it
    fWindow->AddChild(fView);
    {
      WindowLock lock(fWindow);
      fView->DrawMonInfo();
      fView->DrawTable(true);
    }
    fWindow->Show();
    BPrivate::testing::WaitIdle(fWindow);
  }
  void TearDown() override
  {
    fWindow->Lock();
    // Quit needs the window locked and deletes it together with its view. The registry and
    // settings go afterwards, so the view never outlives them.
    fWindow->Quit();
    STMarkups::getSTMarkups()->DeleteMe();
    Prefs::getSTPrefs()->DeleteMe();
  }

  // Gives the point in the view's coordinates, or (-1, -1) if no cell shows the day. DayAt may
  // give null, hence the check.
  BPoint CenterOf(int day)
  {
    WindowLock lock(fWindow);
    for (int32 i = 0; i < fView->CountChildren(); i++) {
      DayView* cell = fView->DayAt(i);
      if (cell && cell->Day() == day) {
        BRect f = cell->Frame();
        return BPoint((f.left + f.right) / 2, (f.top + f.bottom) / 2);
      }
    }
    return BPoint(-1, -1);
  }
  // Everything the window's clicks sent the application so far has reached it: the clicks are
  // handled (ClickAt waits for the window), and a marker sent after them came through.
  void SyncApp()
  {
    // Earlier markers stay in the log, so the wait is for one more than there were, not for any.
    int32 before = RecordingApp::Get().fLog.Count('SYNC');
    BMessage marker('SYNC');
    be_app_messenger.SendMessage(&marker);
    ASSERT_TRUE(WaitFor([before] { return RecordingApp::Get().fLog.Count('SYNC') > before; }));
  }
  // -1 if the message has no such field.
  int32 FieldAsked() const { return fWindow->fLog.Last('TDSV').GetInt32("_lfdnr", -1); }
  bool Exported() const
  {
    struct stat st;
    return stat((fHome.Path() + "/people/AlmerCal/MON202605.htm").c_str(), &st) == 0;
  }

  TestHome fHome;
  RecordingWindow* fWindow = nullptr;
  MonView* fView = nullptr;
};

}  // namespace

TEST_F(MonthClicks, GridAsksForMonthOrYearFieldByHeight)
{
  // The border lies between 137 and 138: above it the grid asks for field 2, from there down for
  // field 1.
  struct Case {
    float y;
    int32 field;
  } cases[] = {{137, 2}, {138, 1}, {150, 1}, {20, 2}};
  for (const Case& c : cases) {
    // Without this, FieldAsked could read the previous click's message.
    fWindow->fLog.Clear();
    ClickAt(fView, BPoint(3, c.y));
    EXPECT_EQ(FieldAsked(), c.field) << "y " << c.y;
  }
  EXPECT_FALSE(Exported());
}

TEST_F(MonthClicks, PrimaryClickOnADayPicksItAndAsksForTheDayField)
{
  ClickAt(fView, CenterOf(21));
  EXPECT_EQ(FieldAsked(), 3);
  // ClickAt waits for the window only; the application gets the pick in its own thread, so this
  // has to wait.
  ASSERT_TRUE(WaitFor([] { return RecordingApp::Get().fLog.Count('NDAY') == 1; }));
  BMessage pick = RecordingApp::Get().fLog.Last('NDAY');
  EXPECT_EQ(pick.GetInt32("_day", 0), 21);
  EXPECT_EQ(pick.GetInt32("_mon", 0), 5);
  EXPECT_EQ(pick.GetInt32("_year", 0), 2026);
}

TEST_F(MonthClicks, BothButtonsTogetherPickNothingAndExportNothing)
{
  ClickAt(fView, CenterOf(21), B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
  EXPECT_EQ(FieldAsked(), 3);
  ClickAt(fView, BPoint(3, 150), B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
  EXPECT_EQ(FieldAsked(), 1);
  SyncApp();
  EXPECT_EQ(RecordingApp::Get().fLog.Count('NDAY'), 0);
  EXPECT_FALSE(Exported());
  EXPECT_TRUE(BPrivate::testing::OpenAlerts().empty());
}

TEST_F(MonthClicks, SecondaryClickOnTheGridExports)
{
  ClickAt(fView, BPoint(3, 150), B_SECONDARY_MOUSE_BUTTON);
  EXPECT_TRUE(Exported());
}

TEST_F(MonthClicks, SecondaryClickOnAMarkedDayShowsItsMemo)
{
  struct Case {
    int day;
    const char* text;
  } cases[] = {
      {14, "2026/05/14\nDentist at nine\n"},
      {13, "2026/05/13\n-\n"},  // a one-character memo still has its date line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "day " << c.day);
    // Not ClickAt, which waits for the window: the alert opens during the click and has to be
    // answered first. The view sits at the window's origin, so its coordinates serve for the
    // window too.
    BPrivate::testing::Click(fWindow, CenterOf(c.day), B_SECONDARY_MOUSE_BUTTON);
    ASSERT_TRUE(WaitFor([] { return !BPrivate::testing::OpenAlerts().empty(); }));
    auto alerts = BPrivate::testing::OpenAlerts();
    EXPECT_EQ(alerts[0].title, "info");
    EXPECT_EQ(alerts[0].text, c.text);
    ASSERT_EQ(alerts[0].buttons.size(), 1u);
    EXPECT_EQ(alerts[0].buttons[0], "Thanks");
    EXPECT_TRUE(BPrivate::testing::PressAlertButton(0, 0));
    ASSERT_TRUE(WaitFor([] { return BPrivate::testing::OpenAlerts().empty(); }));
    // Lets the window finish this click before the next one begins.
    BPrivate::testing::WaitIdle(fWindow);
  }
}

// Day 21 has no line in the mark-day file.
TEST_F(MonthClicks, SecondaryClickOnAPlainDayShowsNoAlert)
{
  ClickAt(fView, CenterOf(21), B_SECONDARY_MOUSE_BUTTON);
  // A memo's alert would have opened during the click; the pick would be at the application.
  SyncApp();
  EXPECT_TRUE(BPrivate::testing::OpenAlerts().empty());
  EXPECT_EQ(RecordingApp::Get().fLog.Count('NDAY'), 0);
}
