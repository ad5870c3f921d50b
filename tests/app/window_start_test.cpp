// The window as the program starts: the frame, the look, the views and the whole menu.

#include <AppDefs.h>

#include <set>

#include "AppTestKit.h"

namespace {

// The labels of the "MarkDays" submenu are checked against these five lines: " 3 Globals", " 1
// Locals", " 1 Users" and " 1 Workfree". Whoever adds, drops or retags a line here must check
// those counts too.
const char* kMarkDays =
    "[HD][2024/12/24][Christmas Eve][deDE]\n"
    "[HD][2024/12/25][Christmas Day][enUS]\n"
    "[HD][ever/03/07][Anna's birthday][user]\n"
    "[HD][2024/12/31][Bridge day][wfre]\n"
    "[ED][New Year][deDE frFR][00000101]\n";

// One expected menu row. ExpectItems reads the fields from top to bottom, and a null label or a
// zero "what" ends the checks for that row, so the fields after it carry no meaning there.
struct ItemSpec {
  const char* label;  // nullptr: a separator
  // 0 means the item has no shortcut; the modifier keys are then not compared.
  char shortcut;
  uint32 what;   // 0: a submenu
  int32 menuId;  // "m_id" of a 'MENU' item, else -1
};

// Walks the menu and the list in step, so the order of the rows counts as much as their content.
// The sizes are compared first because ItemAt gives null past the end and the loop uses the item
// unchecked. A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectItems(BMenu* menu, const std::vector<ItemSpec>& expected, const char* menuName)
{
  ASSERT_EQ(menu->CountItems(), static_cast<int32>(expected.size())) << menuName;
  for (size_t i = 0; i < expected.size(); i++) {
    const ItemSpec& traits = expected[i];
    BMenuItem* item = menu->ItemAt(static_cast<int32>(i));
    // All rows share the same checks below, so the trace is what tells which menu and which row a
    // failure belongs to.
    SCOPED_TRACE(std::string(menuName) + " item " + std::to_string(i));
    if (traits.label == nullptr) {
      EXPECT_TRUE(item->IsSeparator());
      continue;
    }
    EXPECT_STREQ(item->Label(), traits.label);
    // Starts at 1 so that a Shortcut call that never writes the modifiers fails the comparison
    // with 0.
    uint32 modifiers = 1;
    EXPECT_EQ(item->Shortcut(&modifiers), traits.shortcut);
    if (traits.shortcut != 0) {
      EXPECT_EQ(modifiers, 0u) << "the command key alone";
    }
    // Only the presence of the submenu is checked here. Its rows need a call of their own with
    // that submenu, as the main menu test makes for "MarkDays".
    if (traits.what == 0) {
      EXPECT_NE(item->Submenu(), nullptr);
      continue;
    }
    ASSERT_NE(item->Message(), nullptr);
    EXPECT_EQ(item->Message()->what, traits.what);
    // "About" carries no "m_id", so its row has -1 and skips this. For the others a message
    // without the field yields the default -1, which can't equal an expected id of 0 or more.
    if (traits.menuId >= 0) {
      EXPECT_EQ(item->Message()->GetInt32("m_id", -1), traits.menuId);
    }
  }
}

}  // namespace

// Nothing is stored before Start, so every value checked here is a default. The stored settings
// are read only after Stop, when the program has ended.
TEST_F(CalvoriaTest, FirstStartIsCompactAtTheDefaultFrame)
{
  // The two readings enclose the start. If it begins at 10:59:59 and ends at 11:00:01, the panel
  // may rightly show 10:59 or 11:00, and both are accepted.
  time_t before = time(nullptr);
  Start();
  time_t after = time(nullptr);

  EXPECT_EQ(WindowBounds(), BRect(0, 0, 320, 76));
  EXPECT_EQ(WindowFrame().LeftTop(), BPoint(130, 130));
  BPrivate::testing::WindowInfo info;
  ASSERT_TRUE(BPrivate::testing::GetWindowInfo(fWindow, &info));
  EXPECT_EQ(info.title, "Calvoria");
  EXPECT_EQ(info.look, B_FLOATING_WINDOW_LOOK);
  EXPECT_EQ(info.flags, 0x00100042u);
  EXPECT_FALSE(info.hidden);

  EXPECT_FALSE(Marked("AM/PM"));
  EXPECT_TRUE(Marked("1M Page"));
  EXPECT_FALSE(Marked("2Row Page"));
  EXPECT_FALSE(Marked("Expand View"));
  EXPECT_FALSE(Marked("Triple-Preview"));
  EXPECT_TRUE(Marked("WindowTab"));

  // In the compact window the lookup of a month view gives null: the view is absent, not just
  // hidden. The expanded start further down finds them.
  EXPECT_EQ(Month("tMon"), nullptr);
  EXPECT_EQ(Month("pMon"), nullptr);
  EXPECT_EQ(Clock(), nullptr) << "the clock is made on the first expansion";

  // The panel shows now: the day of one of the two readings around the start.
  ShownDate shown = Shown();
  // struct tm counts years from 1900 and months from 0, so 2024 is held as 124 and December as 11;
  // hence the additions below.
  struct tm first, last;
  localtime_r(&before, &first);
  localtime_r(&after, &last);
  // Each reading is compared as a whole. Testing field by field would let a mixture pass, such as
  // the old hour with the new minute.
  bool matchesFirst = shown.year == first.tm_year + 1900 && shown.month == first.tm_mon + 1 &&
                      shown.day == first.tm_mday && shown.hour == first.tm_hour &&
                      shown.minute == first.tm_min;
  bool matchesLast = shown.year == last.tm_year + 1900 && shown.month == last.tm_mon + 1 &&
                     shown.day == last.tm_mday && shown.hour == last.tm_hour && shown.minute == last.tm_min;
  EXPECT_TRUE(matchesFirst || matchesLast)
      << shown.year << "/" << shown.month << "/" << shown.day << " " << shown.hour << ":" << shown.minute;
  EXPECT_FALSE(shown.amMode);

  // No request waits: only "Broadcast" can be pressed.
  EXPECT_EQ(ButtonLabel("done"), "OK");
  EXPECT_FALSE(ButtonEnabled("done"));
  EXPECT_FALSE(ButtonEnabled("cancel"));
  EXPECT_TRUE(ButtonEnabled("bcast"));

  EXPECT_EQ(Frame("clip"), BRect(5, 47, 42, 69));
  EXPECT_EQ(ButtonLabel("clip"), "Clip");
  EXPECT_EQ(Frame("menMF"), BRect(18, 12, 36, 34));
  EXPECT_EQ(Frame("TD_View"), BRect(45, 0, 325, 75));
  EXPECT_TRUE(SavePng("compact.png"));

  Stop();
  // The frame is stored in screen coordinates: left 130 plus width 320 gives 450, top 130 plus
  // height 76 gives 206.
  EXPECT_EQ(StoredRect("m_win_rect"), BRect(130, 130, 450, 206));
  EXPECT_EQ(StoredBool("show_expand"), 0);
  EXPECT_EQ(StoredBool("window_tab"), 1);
}

// The mark-day file must be there before Start, because the submenu labels contain the counts
// taken from it.
TEST_F(CalvoriaTest, MenuHoldsEveryItemWithItsShortcutAndMessage)
{
  WriteMarkDays(kMarkDays);
  Start();
  // The window runs in a thread of its own; the lock keeps it from touching the menu while the
  // test reads it.
  WindowLock lock(fWindow);
  BMenu* menu = MainMenu();
  ASSERT_NE(menu, nullptr);
  // Separators count as rows, which puts "MarkDays" at 6, "HTML-View" at 8 and "Language" at 10.
  // The submenus are fetched below by these numbers, so a new row above them shifts them.
  ExpectItems(menu,
              {
                  {"WindowTab", 'D', 'MENU', 2},
                  {"Expand View", 'E', 'MENU', 1},
                  {"Triple-Preview", 'V', 'MENU', 0},
                  {"AM/PM", 'T', 'MENU', 5},
                  {" Today-Now ", 'N', 'MENU', 7},
                  {nullptr, 0, 0, -1},
                  {"MarkDays", 0, 0, -1},
                  {nullptr, 0, 0, -1},
                  {"HTML-View", 0, 0, -1},
                  {nullptr, 0, 0, -1},
                  {"Language", 0, 0, -1},
                  {nullptr, 0, 0, -1},
                  {"About", 0, B_ABOUT_REQUESTED, -1},
                  {nullptr, 0, 0, -1},
                  {"Quit", 'Q', 'MENU', 10},
              },
              "main");

  ExpectItems(menu->ItemAt(6)->Submenu(),
              {
                  {" 3 Globals", 'G', 'sGmd', -1},
                  {" 1 Locals", 'L', 'sLmd', -1},
                  {" 1 Users", 'U', 'sUmd', -1},
                  {" 0 vEvents", 'Z', 'sEmd', -1},
                  {" 1 Workfree", 'W', 'sWmd', -1},
                  {nullptr, 0, 0, -1},
                  {"Open MarkDays-File", 'O', 'oMDf', -1},
                  {"Reload MarkDays", 'R', 'rMDf', -1},
              },
              "MarkDays");
  BMenu* markDays = menu->ItemAt(6)->Submenu();
  for (int32 i = 0; i < 5; i++)
    EXPECT_TRUE(markDays->ItemAt(i)->IsMarked()) << "every kind is shown at first: " << i;
  EXPECT_FALSE(markDays->ItemAt(3)->IsEnabled()) << "no events folder";

  ExpectItems(menu->ItemAt(8)->Submenu(),
              {
                  {"1M Page", '1', 'sN1C', -1},
                  {"2Row Page", '2', 'sN2C', -1},
                  {"3Row Page", '3', 'sN3C', -1},
              },
              "HTML-View");

  // The shipped dictionaries lie beside the program: one item each, then "-default", marked.
  BMenu* languages = menu->ItemAt(10)->Submenu();
  // Two languages, a separator and "-default" make four. The checks below use fixed positions, so
  // the test stops here if the count differs.
  ASSERT_EQ(languages->CountItems(), 4);
  // Collected in a set, so that either language may come first.
  std::set<std::string> names = {languages->ItemAt(0)->Label(), languages->ItemAt(1)->Label()};
  EXPECT_EQ(names, (std::set<std::string>{"Deutsch", "Français"}));
  EXPECT_TRUE(languages->ItemAt(2)->IsSeparator());
  EXPECT_STREQ(languages->ItemAt(3)->Label(), "-default");
  EXPECT_TRUE(languages->ItemAt(3)->IsMarked());
  // A four-character constant is an int in C++, while "what" is unsigned; the cast makes both
  // sides the same type.
  EXPECT_EQ(languages->ItemAt(0)->Message()->what, static_cast<uint32>('kzCL'));
}

// The settings are written before Start, each differing from the first-start default, so a value
// that was not read back shows up.
TEST_F(CalvoriaTest, StoredModeFrameAndLookComeBack)
{
  StoreSettings([](Prefs* prefs) {
    prefs->show_expand = true;
    prefs->triple_preview = true;
    prefs->window_tab = false;
    prefs->m_win_rect = BRect(200, 150, 720, 390);
  });
  Start();

  // Width 720 - 200 = 520 and height 390 - 150 = 240, from the stored rectangle.
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 520, 240));
  EXPECT_EQ(WindowFrame().LeftTop(), BPoint(200, 150));
  BPrivate::testing::WindowInfo info;
  ASSERT_TRUE(BPrivate::testing::GetWindowInfo(fWindow, &info));
  EXPECT_EQ(info.look, B_BORDERED_WINDOW_LOOK);
  EXPECT_TRUE(Marked("Expand View"));
  EXPECT_TRUE(Marked("Triple-Preview"));
  EXPECT_FALSE(Marked("WindowTab"));

  // A third is about 173.33, so the views span roughly 0 to 173.3, 174.3 to 346.7 and 347.7 to
  // 520, each starting one unit after its neighbour ends. The edges are fractions, hence NearFrame
  // instead of equality. All start at 77, just below the compact height of 76.
  float third = 520.0f / 3;
  EXPECT_TRUE(NearFrame(Frame("pMon"), BRect(0, 77, third, 240)));
  EXPECT_TRUE(NearFrame(Frame("tMon"), BRect(third + 1, 77, 2 * third, 240)));
  EXPECT_TRUE(NearFrame(Frame("nMon"), BRect(2 * third + 1, 77, 520, 240)));
  ASSERT_NE(Clock(), nullptr);
  // "tZeit" and "tMon" occupy the same frame, so just one of them may be visible; in this stored
  // mode it is the month.
  EXPECT_TRUE(Hidden("tZeit"));
  EXPECT_FALSE(Hidden("tMon"));
  EXPECT_EQ(Frame("tZeit"), Frame("tMon"));
  EXPECT_TRUE(SavePng("three-months.png"));
}

// The folder is empty and the label still says 0, so it is the folder's existence and not the
// number of events that enables the item. The folder must be made before Start.
TEST_F(CalvoriaTest, EventsItemFollowsTheEventsFolder)
{
  WriteMarkDays(kMarkDays);
  std::filesystem::create_directories(fHome.Path() + "/events");
  Start();
  BMenuItem* events = Item(" 0 vEvents");
  ASSERT_NE(events, nullptr);
  WindowLock lock(fWindow);
  EXPECT_TRUE(events->IsEnabled());
}

// CalvoriaTest already is a test fixture, so only the parameter interface is added. The pair holds
// the stored mode and the index of the item it marks.
class HtmlModeMarks : public CalvoriaTest, public ::testing::WithParamInterface<std::pair<int32, int>> {};

// All three items are compared each time, so a second marked item fails as surely as a missing
// one.
TEST_P(HtmlModeMarks, OneItemMarkedByTheStoredMode)
{
  int32 mode = GetParam().first;
  int markedIndex = GetParam().second;  // -1: none
  StoreSettings([mode](Prefs* prefs) { prefs->HtmModus = mode; });
  Start();
  const char* labels[] = {"1M Page", "2Row Page", "3Row Page"};
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(Marked(labels[i]), i == markedIndex) << labels[i] << " with html_modus " << mode;
}

// Modes 0 and 1 both mark the first item, 2 and 3 the following ones, and 4, which has no item,
// marks none.
INSTANTIATE_TEST_SUITE_P(Modes, HtmlModeMarks,
                         ::testing::Values(std::make_pair(0, 0), std::make_pair(1, 0), std::make_pair(2, 1),
                                           std::make_pair(3, 2), std::make_pair(4, -1)),
                         [](const ::testing::TestParamInfo<std::pair<int32, int>>& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and wants them unique. A negative mode would bring in a minus sign
                           // and need another spelling.
                           return "html_modus_" + std::to_string(info.param.first);
                         });
