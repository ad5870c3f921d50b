/*
 * Checks menus opened from a menu field: shortcuts, mouse and key choices, submenus, closing, and
 * the item bookkeeping of menus that are never shown. MenuScene builds one menu with a separator,
 * a submenu and a disabled item, and the tests refer to its items by index. Opening the field
 * shows the menu in a borderless popup window of its own, so input goes to either the popup or the
 * owner window, and item positions are read under the popup's lock. Choices come back as messages
 * counted in the owner window. Opening and closing happen on other threads, so tests poll for the
 * state before they check it.
 */
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <WidgetTesting.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "WidgetScene.h"

namespace testing_api = BPrivate::testing;

namespace {

enum {
  kExpand = 'expd',
  kTab = 'wtab',
  kQuit = 'quit',
  kAbout = 'abou',
  kNested = 'nest',
  kPick = 'pick',
};

const BRect kFieldFrame(20, 12, 139, 35);

// The popup windows open now (menus and tool tips are the windows without a border).
std::vector<testing_api::WindowInfo> Popups()
{
  // The order is that of the window list. MenuWindow and the submenu test rely on the main menu
  // coming before its submenu.
  std::vector<testing_api::WindowInfo> popups;
  for (const auto& info : testing_api::Windows()) {
    if (info.look == B_NO_BORDER_WINDOW_LOOK && !info.hidden)
      popups.push_back(info);
  }
  return popups;
}

BPoint Centre(BRect rect)
{
  // For kFieldFrame this gives (79.5, 23.5).
  return BPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

class MenuScene : public WidgetScene {
 protected:
  void SetUp() override
  {
    WidgetScene::SetUp();
    // The resulting indexes are used throughout: 0 WindowTab, 1 Expand View, 2 the separator, 3
    // More, 4 Quit, 5 About. Inserting an item before the end shifts them and breaks the tests
    // that pass numbers.
    fMenu = new BMenu("Menu", B_ITEMS_IN_COLUMN);
    fMenu->AddItem(new BMenuItem("WindowTab", new BMessage(kTab), 'D'));
    fMenu->AddItem(new BMenuItem("Expand View", new BMessage(kExpand), 'E'));
    fMenu->AddSeparatorItem();
    auto* sub = new BMenu("More");
    sub->AddItem(new BMenuItem("Nested", new BMessage(kNested), 'N'));
    fMenu->AddItem(sub);
    fQuitItem = new BMenuItem("Quit", new BMessage(kQuit), 'Q');
    fMenu->AddItem(fQuitItem);
    // Disabled so that the shortcut and arrow key tests have an item that must be passed over.
    fQuitItem->SetEnabled(false);
    fMenu->AddItem(new BMenuItem("About", new BMessage(kAbout)));
    fField = Add(new BMenuField(kFieldFrame, "menMF", nullptr, fMenu));
  }

  void TearDown() override
  {
    // A test can end with its menu still open, also after a failed assertion. The menu is closed
    // before the base class takes the scene down.
    if (testing_api::IsMenuOpen())
      testing_api::CloseMenus();
    WidgetScene::TearDown();
  }

  // Clicks the field and waits until exactly one popup is up. A failed ASSERT leaves only this
  // helper, not the calling test, so MenuWindow may still give null afterwards.
  void OpenByClick()
  {
    ASSERT_EQ(testing_api::Click(fWindow, Centre(kFieldFrame)), B_OK);
    ASSERT_TRUE(WaitFor([] { return testing_api::IsMenuOpen() && Popups().size() == 1; }));
    Settle();
  }

  // Level 0 is the main menu and level 1 its open submenu. The result is null when fewer popups
  // are open.
  BWindow* MenuWindow(size_t level = 0)
  {
    std::vector<testing_api::WindowInfo> popups = Popups();
    return level < popups.size() ? popups[level].window : nullptr;
  }

  // The menu must be open, because a closed one has no window to lock, and the index must be
  // valid. The lock is that of the popup, not of fWindow, and it is released on return so that the
  // caller can send input to the point.
  BPoint ItemCentre(BMenu* menu, int32 index)
  {
    BWindow* window = menu->Window();
    WindowLock lock(window);
    return Centre(menu->ItemAt(index)->Frame());
  }

  BMenu* fMenu = nullptr;
  BMenuItem* fQuitItem = nullptr;
  BMenuField* fField = nullptr;
};

struct ShortcutCase {
  const char* name;
  char key;
  uint32 modifiers;
  uint32 expected;  // 0: no item invoked
};

class ShortcutCases : public MenuScene, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutCases, AShortcutInvokesItsItemWhileTheMenuIsClosed)
{
  const ShortcutCase& c = GetParam();
  ASSERT_EQ(testing_api::TypeKey(fWindow, c.key, c.modifiers), B_OK);
  Settle();
  // All the codes are checked, not just the expected one, so a shortcut that fires a wrong or
  // additional item fails too. For an expected value of 0 every count must be zero.
  const uint32 all[] = {kExpand, kTab, kQuit, kAbout, kNested};
  for (uint32 what : all) EXPECT_EQ(fWindow->CountReceived(what), what == c.expected ? 1 : 0) << c.name;
  EXPECT_FALSE(testing_api::IsMenuOpen()) << "a shortcut must not open the menu";
  if (c.expected) {
    BMessage got = fWindow->Received(c.expected).at(0);
    void* source = nullptr;
    EXPECT_EQ(got.FindPointer("source", &source), B_OK);
    // The search by code also has to find items in submenus, since the kNested case expects the
    // item inside More.
    BMenuItem* item = fMenu->FindItem(c.expected);
    EXPECT_EQ(source, item);
  }
}

// Lower case 'e' must match the item's 'E'. Code 0x05 is what Ctrl+E yields as a control
// character, E being the fifth letter. Shift is a modifier the item did not ask for, so
// Ctrl+Shift+E must do nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutCases,
    ::testing::Values(ShortcutCase{"ctrl_e", 'e', B_COMMAND_KEY, kExpand},
                      ShortcutCase{"ctrl_d", 'd', B_COMMAND_KEY, kTab},
                      ShortcutCase{"control_code", 0x05, B_COMMAND_KEY, kExpand},
                      ShortcutCase{"submenu_item", 'n', B_COMMAND_KEY, kNested},
                      ShortcutCase{"without_ctrl", 'e', 0, 0u},
                      ShortcutCase{"with_shift_too", 'E', B_COMMAND_KEY | B_SHIFT_KEY, 0u},
                      ShortcutCase{"disabled_item", 'q', B_COMMAND_KEY, 0u},
                      ShortcutCase{"unknown_key", 'x', B_COMMAND_KEY, 0u}),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.name); });

TEST_F(MenuScene, AShortcutOfADisabledFieldsMenuDoesNothing)
{
  {
    WindowLock lock(fWindow);
    fField->SetEnabled(false);
  }
  // Expand View itself is still enabled here, so the field's state alone has to stop the shortcut.
  ASSERT_EQ(testing_api::TypeKey(fWindow, 'e', B_COMMAND_KEY), B_OK);
  Settle();
  EXPECT_EQ(fWindow->CountReceived(kExpand), 0);
}

TEST_F(MenuScene, AClickOpensTheMenuBelowTheFieldAsAPopupWindow)
{
  OpenByClick();
  std::vector<testing_api::WindowInfo> popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  BRect field;
  {
    WindowLock lock(fWindow);
    // Popup frames are in screen coordinates, so the field's bounds are converted before they are
    // compared.
    field = fField->ConvertToScreen(fField->Bounds());
  }
  EXPECT_EQ(popups[0].frame.left, field.left);
  // Edges are inclusive, so bottom + 1 is the first row below the field: the popup touches it
  // without a gap or an overlap.
  EXPECT_EQ(popups[0].frame.top, field.bottom + 1);
  EXPECT_GE(popups[0].frame.Width(), field.Width());
  // The menu view itself moves into the popup window while open; no copy is shown.
  EXPECT_EQ(fMenu->Window(), popups[0].window);
  testing_api::SaveWindowPNG(popups[0].window, BuildPath("widgets_menu_open.png").c_str());
  testing_api::SaveWindowPNG(fWindow, BuildPath("widgets_menu_field.png").c_str());
}

TEST_F(MenuScene, AClickOnAnItemDeliversItsMessageAndClosesTheMenu)
{
  OpenByClick();
  BWindow* popup = MenuWindow();
  ASSERT_NE(popup, nullptr);
  BPoint item = ItemCentre(fMenu, 1);
  ASSERT_EQ(testing_api::MouseMove(popup, item), B_OK);
  ASSERT_EQ(testing_api::Click(popup, item), B_OK);
  ASSERT_TRUE(fWindow->WaitForMessages(kExpand));
  // The message can arrive before the popup is gone, so the closing needs a wait of its own.
  ASSERT_TRUE(WaitFor([] { return !testing_api::IsMenuOpen() && Popups().empty(); }));
  Settle();
  EXPECT_EQ(fWindow->CountReceived(kExpand), 1);
  // The message carries the item's position in its menu, here 1 for Expand View.
  EXPECT_EQ(fWindow->Received(kExpand)[0].GetInt32("index", -1), 1);
  EXPECT_EQ(fMenu->Window(), nullptr) << "the menu went back to its field";
}

TEST_F(MenuScene, HoverHighlightsAnItemInTheAccentColour)
{
  OpenByClick();
  BWindow* popup = MenuWindow();
  ASSERT_NE(popup, nullptr);
  BPoint item = ItemCentre(fMenu, 1);
  // A point in the first row, used as a control: it must keep its colour while the row below
  // lights up.
  BPoint beside(item.x, ItemCentre(fMenu, 0).y);
  // A point of the item's row left of the labels.
  item.x = beside.x = 8;
  // Sampled before the pointer enters the popup, so this is the colour of a row at rest.
  rgb_color before = testing_api::PixelAt(popup, int32(item.x), int32(item.y));
  ASSERT_EQ(testing_api::MouseMove(popup, item), B_OK);
  Settle();
  rgb_color lit = testing_api::PixelAt(popup, int32(item.x), int32(item.y));
  EXPECT_FALSE(SameColour(before, lit));
  EXPECT_GT(lit.blue, lit.red + 60);
  EXPECT_TRUE(SameColour(testing_api::PixelAt(popup, int32(beside.x), int32(beside.y)), before));
  testing_api::SaveWindowPNG(popup, BuildPath("widgets_menu_hover.png").c_str());
}

TEST_F(MenuScene, KeysMoveOverSeparatorsAndDisabledItemsAndEnterChooses)
{
  OpenByClick();
  BWindow* popup = MenuWindow();
  ASSERT_NE(popup, nullptr);
  // Down: WindowTab, Expand View, More (the separator is skipped), About (Quit is disabled).
  for (int i = 0; i < 4; i++) ASSERT_EQ(testing_api::TypeKey(popup, static_cast<char>(B_DOWN_ARROW)), B_OK);
  // PressKey is used here, and for Escape below, where the key closes the popup it is sent to.
  ASSERT_EQ(PressKey(popup, B_ENTER), B_OK);
  ASSERT_TRUE(fWindow->WaitForMessages(kAbout));
  ASSERT_TRUE(WaitFor([] { return !testing_api::IsMenuOpen(); }));
  Settle();
  // Exactly one message in total shows that no item passed on the way was invoked.
  EXPECT_EQ(fWindow->CountAll(), 1);
}

TEST_F(MenuScene, KeysTypedInTheOwnerWindowDriveTheOpenMenu)
{
  OpenByClick();
  // Both keys go to the owner window, not to the popup. One step down selects the first item, so
  // Enter must deliver kTab.
  ASSERT_EQ(testing_api::TypeKey(fWindow, static_cast<char>(B_DOWN_ARROW)), B_OK);
  ASSERT_EQ(testing_api::TypeKey(fWindow, static_cast<char>(B_ENTER)), B_OK);
  ASSERT_TRUE(fWindow->WaitForMessages(kTab));
}

// Writes down the keys it hears as the window's focus view.
class KeyNoter : public BView {
 public:
  KeyNoter() : BView(BRect(200, 60, 239, 99), "keys", B_FOLLOW_NONE, B_WILL_DRAW) {}
  void KeyDown(const char* bytes, int32) override { Note("down", bytes); }
  void KeyUp(const char* bytes, int32) override { Note("up", bytes); }
  std::vector<std::string> Heard()
  {
    // The key hooks run in the window's thread while the test thread reads, so the list is copied
    // under the mutex.
    std::lock_guard<std::mutex> guard(fMutex);
    return fHeard;
  }

 private:
  void Note(const char* what, const char* bytes)
  {
    std::lock_guard<std::mutex> guard(fMutex);
    // The cast to uint8 keeps bytes above 127 from being written as negative numbers. A pressed
    // down arrow, byte 31, is noted as "down 31".
    fHeard.push_back(std::string(what) + " " + std::to_string(int(uint8(bytes[0]))));
  }
  std::mutex fMutex;
  std::vector<std::string> fHeard;
};

// The focus view hears no key of the menu's, not even the release of the Enter whose press
// chose the item and closed the menu; the next key after it is the focus view's again.
TEST_F(MenuScene, KeysPressedWhileTheMenuIsOpenReachOnlyTheMenu)
{
  KeyNoter* noter = Add(new KeyNoter());
  {
    WindowLock lock(fWindow);
    noter->MakeFocus(true);
  }
  OpenByClick();
  // Two steps down: WindowTab, then Expand View, which is why kExpand is awaited below.
  for (int i = 0; i < 2; i++) ASSERT_EQ(testing_api::TypeKey(fWindow, static_cast<char>(B_DOWN_ARROW)), B_OK);
  const char enter[] = {B_ENTER, 0};
  // Press and release are sent apart so that the menu is already closed when the release comes.
  // Both must carry the same key code to count as one key.
  ASSERT_EQ(testing_api::KeyDown(fWindow, enter, 36), B_OK);
  ASSERT_TRUE(fWindow->WaitForMessages(kExpand));
  ASSERT_TRUE(WaitFor([] { return !testing_api::IsMenuOpen(); }));
  ASSERT_EQ(testing_api::KeyUp(fWindow, enter, 36), B_OK);
  Settle();
  EXPECT_TRUE(noter->Heard().empty())
      << noter->Heard().size() << " keys of the menu reached the focus view, "
      << "the first \"" << (noter->Heard().empty() ? "" : noter->Heard()[0]) << "\"";
  ASSERT_EQ(testing_api::TypeKey(fWindow, static_cast<char>(B_DOWN_ARROW)), B_OK);
  Settle();
  // With the menu closed, one typed arrow must give the focus view a full pair. This also proves
  // that the noter can hear keys, so the empty list above means something.
  EXPECT_EQ(noter->Heard(), (std::vector<std::string>{"down 31", "up 31"}));
  EXPECT_EQ(fWindow->CountReceived(kExpand), 1);
}

TEST_F(MenuScene, EscapeClosesWithoutAChoice)
{
  OpenByClick();
  ASSERT_EQ(PressKey(MenuWindow(), B_ESCAPE), B_OK);
  ASSERT_TRUE(WaitFor([] { return !testing_api::IsMenuOpen() && Popups().empty(); }));
  Settle();
  EXPECT_EQ(fWindow->CountAll(), 0);
}

TEST_F(MenuScene, AClickOutsideClosesWithoutAChoice)
{
  OpenByClick();
  // This point lies in the owner window but outside the field, whose frame ends at (139, 35).
  ASSERT_EQ(testing_api::Click(fWindow, BPoint(250, 150)), B_OK);
  ASSERT_TRUE(WaitFor([] { return !testing_api::IsMenuOpen() && Popups().empty(); }));
  Settle();
  EXPECT_EQ(fWindow->CountAll(), 0);
}

TEST_F(MenuScene, GoingToAnotherWindowClosesTheMenu)
{
  OpenByClick();
  // What the display reports when the user clicks into another program.
  BMessage deactivated(B_WINDOW_ACTIVATED);
  deactivated.AddBool("active", false);
  BMessage activated(B_WINDOW_ACTIVATED);
  activated.AddBool("active", true);
  // The activation goes first as a control: the same message with "active" true must leave the
  // menu open, so the closing below is due to the false value.
  ASSERT_EQ(fWindow->PostMessage(&activated, fWindow), B_OK);
  Settle();
  EXPECT_TRUE(testing_api::IsMenuOpen()) << "an activation closed the menu";
  ASSERT_EQ(fWindow->PostMessage(&deactivated, fWindow), B_OK);
  EXPECT_TRUE(WaitFor([] { return !testing_api::IsMenuOpen() && Popups().empty(); }));
  Settle();
  EXPECT_EQ(fWindow->CountAll(), 0);
}

TEST_F(MenuScene, ASubmenuOpensBesideItsItemAndItsItemReachesTheWindow)
{
  OpenByClick();
  BWindow* popup = MenuWindow();
  ASSERT_NE(popup, nullptr);
  BPoint more = ItemCentre(fMenu, 3);
  // Hovering alone has to open the submenu; nothing has been clicked yet.
  ASSERT_EQ(testing_api::MouseMove(popup, more), B_OK);
  ASSERT_TRUE(WaitFor([] { return Popups().size() == 2; }));
  Settle();
  std::vector<testing_api::WindowInfo> popups = Popups();
  ASSERT_EQ(popups.size(), 2u);
  // "Beside" is tested loosely: the submenu must start right of the middle of its parent, which
  // leaves room for some overlap.
  EXPECT_GT(popups[1].frame.left, popups[0].frame.left + popups[0].frame.Width() / 2);
  BMenu* sub = fMenu->SubmenuAt(3);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->Window(), popups[1].window);
  BPoint nested = ItemCentre(sub, 0);
  // The nested item belongs to the second popup, so pointer events now go there, in that window's
  // coordinates.
  ASSERT_EQ(testing_api::MouseMove(popups[1].window, nested), B_OK);
  ASSERT_EQ(testing_api::Click(popups[1].window, nested), B_OK);
  ASSERT_TRUE(fWindow->WaitForMessages(kNested));
  ASSERT_TRUE(WaitFor([] { return !testing_api::IsMenuOpen() && Popups().empty(); }));
}

TEST_F(MenuScene, AWindowThatQuitsWhileItsMenuIsOpenTakesTheMenuAlong)
{
  OpenByClick();
  // Quit requires the lock and deletes the window. The pointer is cleared so that nothing later,
  // the inherited teardown included, reaches a dead window.
  fWindow->Lock();
  fWindow->Quit();
  fWindow = nullptr;
  EXPECT_TRUE(WaitFor([] { return !testing_api::IsMenuOpen() && Popups().empty(); }));
}

TEST_F(MenuScene, ADisabledFieldDoesNotOpen)
{
  {
    WindowLock lock(fWindow);
    fField->SetEnabled(false);
  }
  ASSERT_EQ(testing_api::Click(fWindow, Centre(kFieldFrame)), B_OK);
  // Nothing is expected to happen, so there is no condition to wait for; settling gives a wrongly
  // opened menu time to appear.
  Settle();
  EXPECT_FALSE(testing_api::IsMenuOpen());
  EXPECT_TRUE(Popups().empty());
}

TEST(MenuItems, ShortcutLabelsNameCtrlAndTheModifiers)
{
  // Ctrl is named even when no modifier is given, the letter is shown in upper case, and an item
  // with key 0 has an empty label.
  struct Case {
    char key;
    uint32 modifiers;
    const char* label;
  } cases[] = {
      {'q', 0, "Ctrl+Q"}, {'E', B_SHIFT_KEY, "Ctrl+Shift+E"}, {'x', B_OPTION_KEY, "Ctrl+Alt+X"}, {0, 0, ""}};
  for (const Case& c : cases) {
    BMenuItem item("item", nullptr, c.key, c.modifiers);
    EXPECT_STREQ(item.ShortcutLabel().String(), c.label);
  }
}

TEST(MenuItems, RadioModeKeepsOneMarkAndLabelFromMarkedNamesTheSuperitem)
{
  BMenu top("top");
  auto* sizes = new BMenu("Size");
  // Taking the label from the marked item also switches on radio mode, as the check below
  // confirms, so marking one item clears the other.
  sizes->SetLabelFromMarked(true);
  auto* small = new BMenuItem("Small", nullptr);
  auto* large = new BMenuItem("Large", nullptr);
  sizes->AddItem(small);
  sizes->AddItem(large);
  top.AddItem(sizes);
  EXPECT_TRUE(sizes->IsRadioMode());
  small->SetMarked(true);
  large->SetMarked(true);
  EXPECT_FALSE(small->IsMarked());
  EXPECT_EQ(sizes->FindMarked(), large);
  // The item that holds the submenu in its parent now reads "Large" instead of the submenu's own
  // name "Size".
  EXPECT_STREQ(top.ItemAt(0)->Label(), "Large");
}

TEST(MenuItems, RemovingAndDeletingItemsKeepsTheMenuConsistent)
{
  BMenu menu("m");
  auto* a = new BMenuItem("a", nullptr);
  auto* b = new BMenuItem("b", nullptr);
  menu.AddItem(a);
  menu.AddItem(b);
  // Inserted at index 0, so the order becomes c, a, b and a moves to index 1. Deleting a then
  // leaves c and b.
  menu.AddItem(new BMenuItem("c", nullptr), 0);
  EXPECT_EQ(menu.IndexOf(a), 1);
  delete a;  // an item deleted by its owner leaves its menu
  EXPECT_EQ(menu.CountItems(), 2);
  EXPECT_EQ(menu.ItemAt(1), b);
  // The cast selects the overload that takes an index and returns the item. Removal does not
  // delete, so b belongs to the test again.
  EXPECT_EQ(menu.RemoveItem(int32(1)), b);
  EXPECT_EQ(b->Menu(), nullptr);
  // Only c is left, so index 5 is refused and b stays with the test. Index 1 equals the count and
  // is accepted as an append.
  EXPECT_FALSE(menu.AddItem(b, 5)) << "index past the end";
  EXPECT_TRUE(menu.AddItem(b, 1));
  EXPECT_TRUE(menu.RemoveItem(b));
  // The test deletes b because it was removed just before; c is still in the menu and goes with
  // it.
  delete b;
  EXPECT_EQ(menu.CountItems(), 1);
}

class PickScene : public WidgetScene {};

TEST_F(PickScene, AChoiceInAPopUpFieldMarksItAndTheFieldShowsIt)
{
  auto* menu = new BPopUpMenu("Pick");
  menu->AddItem(new BMenuItem("Apple", new BMessage(kPick)));
  menu->AddItem(new BMenuItem("Pear", new BMessage(kPick)));
  menu->ItemAt(0)->SetMarked(true);
  BMenuField* field = Add(new BMenuField(kFieldFrame, "fruit", "Fruit", menu));
  {
    WindowLock lock(fWindow);
    EXPECT_STREQ(field->Text().String(), "Apple");
  }
  BRect box;
  {
    WindowLock lock(fWindow);
    box = field->Bounds();
    // The divider is where the label part ends, so moving the left edge there leaves just the box
    // that opens the menu. Without this the centre would be that of label and box together.
    box.left += field->Divider();
    box = field->ConvertToParent(box);
  }
  ASSERT_EQ(testing_api::Click(fWindow, Centre(box)), B_OK);
  ASSERT_TRUE(WaitFor([] { return Popups().size() == 1; }));
  Settle();
  BWindow* popup = Popups()[0].window;
  testing_api::SaveWindowPNG(popup, BuildPath("widgets_menu_marked.png").c_str());
  BPoint pear;
  {
    WindowLock lock(popup);
    // The item is laid out inside the popup window, so that window's lock guards its frame.
    pear = Centre(menu->ItemAt(1)->Frame());
  }
  ASSERT_EQ(testing_api::MouseMove(popup, pear), B_OK);
  ASSERT_EQ(testing_api::Click(popup, pear), B_OK);
  // Both items send kPick, so the message does not tell which was chosen; the marks and the
  // field's text below do.
  ASSERT_TRUE(fWindow->WaitForMessages(kPick));
  ASSERT_TRUE(WaitFor([] { return !testing_api::IsMenuOpen(); }));
  Settle();
  WindowLock lock(fWindow);
  EXPECT_TRUE(menu->ItemAt(1)->IsMarked());
  EXPECT_FALSE(menu->ItemAt(0)->IsMarked());
  EXPECT_STREQ(field->Text().String(), "Pear");
}

}  // namespace
