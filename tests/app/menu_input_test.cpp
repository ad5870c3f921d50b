// The menu and the view modes reached as a user reaches them: a click on the menu field and on
// an item of the opened menu, the command-key shortcut, Page Up and Page Down in a panel field.

#include <InterfaceDefs.h>

#include "AppTestKit.h"

// The opened menu lives in a window of its own, so the second click goes to that popup and not to
// the main window.
TEST_F(CalvoriaTest, ClicksOnTheMenuFieldAndOnAnItemChooseIt)
{
  Start();
  ClickIn("menMF", BPoint(9, 11));
  BWindow* popup = OpenMenuWindow();
  ASSERT_NE(popup, nullptr) << "a click on the menu field opens the menu";
  BPoint itemMiddle;
  {
    // The lock ends with this block, before the click: a window that stays locked from here could
    // not handle the click.
    WindowLock lock(popup);
    BMenu* menu = dynamic_cast<BMenu*>(popup->ChildAt(0));
    ASSERT_NE(menu, nullptr);
    BMenuItem* expand = menu->ItemAt(1);
    // Item 1 is the second one, as the index starts at 0. The label check ends the test if the
    // menu's order changes.
    ASSERT_STREQ(expand->Label(), "Expand View");
    BRect frame = expand->Frame();
    itemMiddle = BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
  }
  BPrivate::testing::Click(popup, itemMiddle);
  Sync();
  EXPECT_FALSE(BPrivate::testing::IsMenuOpen());
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 320, 240));
  EXPECT_TRUE(Marked("Expand View"));
  WindowLock lock(fWindow);
  EXPECT_FALSE(Find("menMF")->IsFocus()) << "the menu field gives the keyboard back";
}

// The shortcuts build on one another: "e" gives the height of 240, "v" then widens 320 to 520 and
// keeps that height.
TEST_F(CalvoriaTest, CommandKeyShortcutsChooseTheirItems)
{
  Start();
  BPrivate::testing::TypeKey(fWindow, "e", 0, B_COMMAND_KEY);
  Sync();
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 320, 240));
  BPrivate::testing::TypeKey(fWindow, "v", 0, B_COMMAND_KEY);
  Sync();
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 520, 240));
  BPrivate::testing::TypeKey(fWindow, "t", 0, B_COMMAND_KEY);
  Sync();
  EXPECT_TRUE(Marked("AM/PM"));
  EXPECT_TRUE(Shown().amMode);
}

TEST_F(CalvoriaTest, PageUpAndPageDownInAFieldSwitchTheExpandedView)
{
  Start();
  ClickField("day");
  BPrivate::testing::TypeKey(fWindow, B_PAGE_UP);
  Sync();
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 320, 240));
  EXPECT_NE(Month("tMon"), nullptr);
  EXPECT_TRUE(SavePng("expanded.png"));
  BPrivate::testing::TypeKey(fWindow, B_PAGE_DOWN);
  Sync();
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 320, 76));
  EXPECT_EQ(Month("tMon"), nullptr);
}

// Up first moves the day away from the current one; otherwise a reset to now would leave the same
// day and go unnoticed.
TEST_F(CalvoriaTest, EnterAndEscapeInAFieldWithoutARequestNeitherAnswerNorReset)
{
  Start();
  ClickField("day");
  BPrivate::testing::TypeKey(fWindow, B_UP_ARROW);
  Sync();
  ShownDate edited = Shown();
  BPrivate::testing::TypeKey(fWindow, B_ENTER);
  BPrivate::testing::TypeKey(fWindow, B_ESCAPE);
  Sync();
  EXPECT_EQ(Shown().day, edited.day) << "the panel was reset";
  EXPECT_FALSE(ButtonEnabled("done"));
  EXPECT_TRUE(ButtonEnabled("bcast"));
}
