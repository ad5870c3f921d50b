/*
 * Tests pop-up menus opened by code at a screen position, without a field. An asynchronous Go
 * returns at once and the menu deletes itself after closing, which CountedMenu reports through a
 * counter in the fixture. A synchronous Go blocks until the menu closes, so it runs on a second
 * thread while the test thread plays the user, and the test deletes the menu after taking the
 * result. Items are clicked through a helper that expects exactly one menu to be open.
 */
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <Screen.h>
#include <View.h>
#include <WidgetTesting.h>

#include <atomic>
#include <future>

#include "WidgetScene.h"

namespace testing_api = BPrivate::testing;

namespace {

enum { kChoice = 'PU_M' };

// Tool tips are borderless windows too, so they are left out by title; a tip on screen would
// otherwise upset the counts of open menus.
std::vector<testing_api::WindowInfo> MenuPopups()
{
  std::vector<testing_api::WindowInfo> popups;
  for (const auto& info : testing_api::Windows()) {
    if (info.look == B_NO_BORDER_WINDOW_LOOK && !info.hidden && info.title != "tool tip")
      popups.push_back(info);
  }
  return popups;
}

BPoint Centre(BRect rect)
{
  return BPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// Counts its deletions, so a test sees that an asynchronous menu released itself.
class CountedMenu : public BPopUpMenu {
 public:
  explicit CountedMenu(std::atomic<int>* deleted) : BPopUpMenu("TDSV_popupmenu"), fDeleted(deleted) {}
  ~CountedMenu() override { (*fDeleted)++; }

 private:
  // Belongs to the test and must outlive the menu, whose destructor writes to it from whichever
  // thread deletes the menu.
  std::atomic<int>* fDeleted;
};

void FillValues(BPopUpMenu* menu, BHandler* target)
{
  // Values run downwards, so the item at index i carries 5 - i: index 0 has 5 and index 1 has 4.
  // Messages pass to their items and items to the menu.
  for (int32 value = 5; value >= 1; value--) {
    auto* message = new BMessage(kChoice);
    message->AddInt32("new_value", value);
    BString label;
    label << " " << value;
    auto* item = new BMenuItem(label.String(), message);
    if (target)
      item->SetTarget(target);
    menu->AddItem(item);
  }
}

void ClickItem(BPopUpMenu* menu, int32 index)
{
  ASSERT_TRUE(WaitFor([] { return MenuPopups().size() == 1; }));
  BWindow* popup = MenuPopups()[0].window;
  // The popup can be listed before it has finished its layout, so the item's frame is read after
  // the window is idle.
  ASSERT_EQ(testing_api::WaitIdle(popup), B_OK);
  BPoint where;
  {
    WindowLock lock(popup);
    where = Centre(menu->ItemAt(index)->Frame());
  }
  ASSERT_EQ(testing_api::MouseMove(popup, where), B_OK);
  ASSERT_EQ(testing_api::Click(popup, where), B_OK);
}

// A field that opens its value list under the pointer, as the entry panel's fields do.
class ValueField : public BView {
 public:
  ValueField(BRect frame, std::atomic<int>* deleted)
      : BView(frame, "field", B_FOLLOW_NONE, B_WILL_DRAW), fDeleted(deleted)
  {
  }

  // Runs in the window's thread, so the menu has to open asynchronously: a blocking Go would hold
  // up the thread that later delivers the choice to this view.
  void MouseDown(BPoint where) override
  {
    fMenu = new CountedMenu(fDeleted);
    FillValues(fMenu, this);
    // Set before Go, since the menu may close and be gone at any time afterwards. From then on
    // fMenu is valid just while the menu is open.
    fMenu->SetAsyncAutoDestruct(true);
    fOpenedAt = ConvertToScreen(where);
    // Go takes screen coordinates. The flags ask for the item's message to be delivered, for no
    // opening in sticky mode, and for an immediate return.
    fMenu->Go(fOpenedAt, true, false, true);
  }

  void MessageReceived(BMessage* message) override
  {
    if (message->what == kChoice) {
      fValue = message->GetInt32("new_value", -1);
      return;
    }
    BView::MessageReceived(message);
  }

  CountedMenu* fMenu = nullptr;
  BPoint fOpenedAt;
  // Written by the window's thread and polled by the test. The -1 means that no choice has
  // arrived.
  std::atomic<int32> fValue{-1};

 private:
  std::atomic<int>* fDeleted;
};

class PopUpScene : public WidgetScene {
 protected:
  void TearDown() override
  {
    // Some tests end with a menu still open, so menus are closed before the window goes and while
    // fDeleted still exists.
    testing_api::CloseMenus();
    WidgetScene::TearDown();
  }
  std::atomic<int> fDeleted{0};
};

TEST_F(PopUpScene, AnAsynchronousChoiceReachesItsTargetAndTheMenuReleasesItself)
{
  auto* field = Add(new ValueField(BRect(20, 20, 79, 49), &fDeleted));
  ASSERT_EQ(testing_api::Click(fWindow, BPoint(30, 30)), B_OK);
  ASSERT_TRUE(WaitFor([] { return MenuPopups().size() == 1; }));
  Settle();
  testing_api::WindowInfo popup = MenuPopups()[0];
  EXPECT_EQ(popup.frame.LeftTop(), field->fOpenedAt) << "the menu opens at the given point";
  ClickItem(field->fMenu, 1);
  // Index 1 was clicked, and 5 - 1 = 4.
  EXPECT_TRUE(WaitFor([&] { return field->fValue == 4; }));
  EXPECT_TRUE(WaitFor([&] { return fDeleted == 1; }));
  EXPECT_TRUE(WaitFor([] { return MenuPopups().empty(); }));
  EXPECT_EQ(fWindow->CountAll(), 0) << "an item with a target sends only there";
}

TEST_F(PopUpScene, AnAsynchronousMenuClosedWithoutAChoiceAlsoReleasesItself)
{
  auto* field = Add(new ValueField(BRect(20, 20, 79, 49), &fDeleted));
  ASSERT_EQ(testing_api::Click(fWindow, BPoint(30, 30)), B_OK);
  ASSERT_TRUE(WaitFor([] { return MenuPopups().size() == 1; }));
  ASSERT_EQ(PressKey(MenuPopups()[0].window, B_ESCAPE), B_OK);
  EXPECT_TRUE(WaitFor([&] { return fDeleted == 1; }));
  Settle();
  EXPECT_EQ(field->fValue, -1);
}

TEST_F(PopUpScene, ASynchronousGoReturnsTheChosenItem)
{
  auto* menu = new BPopUpMenu("values");
  FillValues(menu, nullptr);
  // Go returns when the menu closes, so calling it on this thread would leave nobody to click.
  std::future<BMenuItem*> chosen =
      std::async(std::launch::async, [menu] { return menu->Go(BPoint(300, 300)); });
  ClickItem(menu, 2);
  // get waits for Go to finish, after which the menu is no longer in use and can be deleted.
  // Auto-destruct is not set here, so the item is still valid for the comparison.
  EXPECT_EQ(chosen.get(), menu->ItemAt(2));
  EXPECT_TRUE(menu->ItemAt(2)->IsMarked()) << "a radio pop-up marks its choice";
  delete menu;
}

TEST_F(PopUpScene, ASynchronousGoClosedByEscapeReturnsNothing)
{
  auto* menu = new BPopUpMenu("values");
  FillValues(menu, nullptr);
  std::future<BMenuItem*> chosen =
      std::async(std::launch::async, [menu] { return menu->Go(BPoint(300, 300), true); });
  ASSERT_TRUE(WaitFor([] { return MenuPopups().size() == 1; }));
  ASSERT_EQ(PressKey(MenuPopups()[0].window, B_ESCAPE), B_OK);
  EXPECT_EQ(chosen.get(), nullptr);
  delete menu;
}

TEST_F(PopUpScene, AMenuOpenedNearTheDesktopsCornerStaysOnTheDesktop)
{
  auto* menu = new BPopUpMenu("values");
  FillValues(menu, nullptr);
  BRect desktop = BScreen().Frame();
  menu->SetAsyncAutoDestruct(true);
  // The point is 5 pixels from the corner. The menu is checked to be wider than 20, so left
  // unmoved it would run at least 15 pixels past the right edge.
  menu->Go(BPoint(desktop.right - 5, desktop.bottom - 5), false, false, true);
  ASSERT_TRUE(WaitFor([] { return MenuPopups().size() == 1; }));
  BRect frame = MenuPopups()[0].frame;
  EXPECT_GT(frame.Width(), 20);
  EXPECT_LE(frame.right, desktop.right);
  EXPECT_LE(frame.bottom, desktop.bottom);
  EXPECT_GE(frame.left, desktop.left);
  EXPECT_GE(frame.top, desktop.top);
}

TEST_F(PopUpScene, OpeningAMenuClosesTheOneOpenBefore)
{
  // Of the two menus just this one counts its deletion, so fDeleted reaching 1 can mean nothing
  // but the end of the first.
  auto* first = new CountedMenu(&fDeleted);
  FillValues(first, nullptr);
  first->SetAsyncAutoDestruct(true);
  first->Go(BPoint(300, 300), true, false, true);
  ASSERT_TRUE(WaitFor([] { return MenuPopups().size() == 1; }));
  auto* second = new BPopUpMenu("second");
  FillValues(second, nullptr);
  std::future<BMenuItem*> chosen =
      std::async(std::launch::async, [second] { return second->Go(BPoint(500, 300)); });
  // This wait has to precede ClickItem, which takes the single open popup for its menu and could
  // otherwise pick the first one's window.
  EXPECT_TRUE(WaitFor([&] { return fDeleted == 1; })) << "the first menu was closed and released";
  ClickItem(second, 0);
  EXPECT_EQ(chosen.get(), second->ItemAt(0));
  delete second;
}

}  // namespace
