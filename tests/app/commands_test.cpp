// The window's commands: the mark-day toggles and reload, the HTML modes, opening the mark-day
// file, About, the language change, quitting, and what the application and the window do with
// codes they do not handle.

#include <Node.h>
#include <TypeConstants.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "AppTestKit.h"
#include "DayView.h"
#include "DoError.h"

namespace {

// One entry for each of three groups: the tests count deDE as global and enUS as local, and user
// entries on their own.
const char* kThreeKinds =
    "[HD][2024/12/24][Christmas Eve][deDE]\n"
    "[HD][2024/12/25][Christmas Day][enUS]\n"
    "[HD][ever/03/07][Anna's birthday][user]\n";

// Holds the entries of kThreeKinds and adds more. The counts expected after a reload are worked
// out from these lines, so changing one means changing them too.
const char* kMoreKinds =
    "[HD][2024/12/24][Christmas Eve][deDE]\n"
    "[ED][New Year][deDE frFR itIT][00000101]\n"
    "[HD][2024/12/25][Christmas Day][enUS]\n"
    "[HD][2024/07/04][Independence Day][enUS]\n"
    "[HD][ever/03/07][Anna's birthday][user]\n"
    "[HD][2024/12/31][Bridge day][wfre]\n";

}  // namespace

// A stand-in for xdg-open early on PATH that writes its arguments, one per line, into a file.
class FileManagerStandIn {
 public:
  explicit FileManagerStandIn(const TestHome& home) : fLog(home.Path() + "/xdg-open.args")
  {
    std::string bin = home.Path() + "/bin";
    std::filesystem::create_directories(bin);
    std::string script = bin + "/xdg-open";
    // The script writes to a .part file and renames it when done, so whoever waits for the log
    // never reads half of it. The log's path stands in single quotes in the script, so the home
    // given here must not contain one.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << fLog
                          << ".part' && mv '" << fLog << ".part' '" << fLog << "'\n";
    chmod(script.c_str(), 0755);
    fOldPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + fOldPath).c_str(), 1);
  }
  ~FileManagerStandIn() { setenv("PATH", fOldPath.c_str(), 1); }

  // The arguments of its last start, once it has run.
  std::vector<std::string> Arguments() const
  {
    std::vector<std::string> arguments;
    // An empty list means the script did not run within the wait. Callers check the size before
    // they look at an argument.
    if (!WaitFor([this] { return std::filesystem::exists(fLog); }))
      return arguments;
    std::ifstream in(fLog);
    for (std::string line; std::getline(in, line);) arguments.push_back(line);
    return arguments;
  }

 private:
  std::string fLog;
  std::string fOldPath;
};

// One kind of mark day: its menu command, its flag in Prefs, and the key the flag is saved under.
struct ToggleCase {
  uint32 code;
  // A pointer to a member, so one test body can read whichever flag the case names.
  bool Prefs::*setting;
  const char* key;
};

class MarkDayToggle : public CalvoriaTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(MarkDayToggle, ChoosingTheItemTwiceSwitchesTheKindOffAndOnAndSavesEachTime)
{
  const ToggleCase& c = GetParam();
  WriteMarkDays(kMoreKinds);
  std::filesystem::create_directories(fHome.Path() + "/events");  // else "vEvents" is disabled
  StoreSettings([](Prefs* prefs) {
    prefs->show_expand = true;
    prefs->m_win_rect = BRect(130, 130, 450, 370);
  });
  Start();
  // A request puts the panel where the mark days are.
  Ask(NewRequester(), DateRequest(2024, 12, 5, 10, 0));
  BMenuItem* item = nullptr;
  {
    // The lock is held only for the lookup. It must be free again before ChooseCode, since the
    // window needs it to handle the command.
    WindowLock lock(fWindow);
    item = MainMenu()->FindItem(c.code);
  }
  ASSERT_NE(item, nullptr);

  ChooseCode(c.code);
  {
    WindowLock lock(fWindow);
    // The test relies on every kind being on at the start, so the first choice must switch it off.
    // Menu mark and flag are read under one lock and must agree.
    EXPECT_FALSE(item->IsMarked());
    EXPECT_FALSE(Prefs::aPrefsZgr->*c.setting);
  }
  // Read while the program still runs, so the setting must have been saved by the choice itself
  // and not at quitting.
  EXPECT_EQ(StoredBool(c.key), 0);

  ChooseCode(c.code);
  {
    WindowLock lock(fWindow);
    EXPECT_TRUE(item->IsMarked());
    EXPECT_TRUE(Prefs::aPrefsZgr->*c.setting);
  }
  EXPECT_EQ(StoredBool(c.key), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MarkDayToggle,
                         ::testing::Values(ToggleCase{'sGmd', &Prefs::days_global, "days_global"},
                                           ToggleCase{'sLmd', &Prefs::days_local, "days_local"},
                                           ToggleCase{'sUmd', &Prefs::days_user, "days_user"},
                                           ToggleCase{'sEmd', &Prefs::days_event, "days_event"},
                                           ToggleCase{'sWmd', &Prefs::days_workfree, "days_workfree"}),
                         [](const ::testing::TestParamInfo<ToggleCase>& info) {
                           return std::string(info.param.key);
                         });

TEST_F(CalvoriaTest, TurningGlobalsOffTakesTheirMarkFromTheDayCells)
{
  WriteMarkDays(kMoreKinds);
  StoreSettings([](Prefs* prefs) {
    prefs->show_expand = true;
    prefs->m_win_rect = BRect(130, 130, 450, 370);
  });
  Start();
  Ask(NewRequester(), DateRequest(2024, 12, 5, 10, 0));
  // Asks the registry itself, with the month before the day. This tells a mark that is gone from a
  // cell that was merely not redrawn.
  auto christmasEveMarked = [this] {
    WindowLock lock(fWindow);
    return STMarkups::aMarkupsZgr->IsMarkDay(12, 24, 2024) != nullptr;
  };
  ASSERT_TRUE(christmasEveMarked());
  // The cell's fill, beside its number: the redraw after the toggle shows the change.
  auto cellFill = [this] {
    DayView* cell = nullptr;
    {
      WindowLock lock(fWindow);
      MonView* month = Month("tMon");
      for (int32 i = 0; month != nullptr && i < month->CountChildren(); i++) {
        // Not every child has to be a day cell, so DayAt is checked for null before its day is
        // read.
        if (month->DayAt(i) != nullptr && month->DayAt(i)->Day() == 24)
          cell = month->DayAt(i);
      }
    }
    EXPECT_NE(cell, nullptr);
    // The pixel is read after the lock is released. Without a cell the text is empty, and the
    // expectation above has already failed.
    return cell != nullptr ? ColorText(PixelAt(cell, BPoint(2, 3))) : std::string();
  };
  std::string marked = cellFill();
  ChooseCode('sGmd');
  EXPECT_FALSE(christmasEveMarked()) << "the registry took the display setting";
  std::string plain = cellFill();
  // The colours are compared with each other and not with fixed values, so the test does not
  // depend on the colours in use.
  EXPECT_NE(plain, marked);
  EXPECT_TRUE(SavePng("globals-off.png"));
  ChooseCode('sGmd');
  EXPECT_EQ(cellFill(), marked) << "and back";
}

TEST_F(CalvoriaTest, ReloadAfterEditingTheFileShowsTheNewCounts)
{
  WriteMarkDays(kThreeKinds);
  Start();
  // These counts come from the file read at the start: Christmas Eve is the global entry and
  // Christmas Day the local one.
  EXPECT_EQ(LabelOf('sGmd'), " 1 Globals");
  EXPECT_EQ(LabelOf('sLmd'), " 1 Locals");
  EXPECT_EQ(LabelOf('sWmd'), " 0 Workfree");

  WriteMarkDays(kMoreKinds);
  // The folder is missing at the start and created while the program runs, so the reload has to
  // look for it again.
  std::filesystem::create_directories(fHome.Path() + "/events");
  ChooseCode('rMDf');
  // Christmas Eve counts once and New Year once for each of its three languages: 1 + 3 = 4.
  EXPECT_EQ(LabelOf('sGmd'), " 4 Globals");
  EXPECT_EQ(LabelOf('sLmd'), " 2 Locals");
  EXPECT_EQ(LabelOf('sUmd'), " 1 Users");
  // The folder exists but is empty, so the count is 0 although the menu item is enabled.
  EXPECT_EQ(LabelOf('sEmd'), " 0 vEvents");
  EXPECT_EQ(LabelOf('sWmd'), " 1 Workfree");
  WindowLock lock(fWindow);
  EXPECT_TRUE(MainMenu()->FindItem('sEmd')->IsEnabled()) << "the events folder appeared";
}

TEST_F(CalvoriaTest, PageModesInTheCompactViewMoveTheMarkAndOnlyTheMonthPageAsksToExpand)
{
  Start();
  Choose("2Row Page");
  EXPECT_TRUE(Marked("2Row Page"));
  EXPECT_FALSE(Marked("1M Page"));
  EXPECT_EQ(StoredInt("html_modus"), 2);
  EXPECT_TRUE(BPrivate::testing::OpenAlerts().empty());

  // The alert blocks the window until it is answered: post, then look.
  BMenuItem* item = Item("1M Page");
  ASSERT_NE(item, nullptr);
  // Invoke only posts the command and returns, so this thread stays free to answer the alert.
  item->Invoke();
  ASSERT_TRUE(WaitFor([] { return !BPrivate::testing::OpenAlerts().empty(); }));
  BPrivate::testing::AlertSnapshot alert = BPrivate::testing::OpenAlerts()[0];
  EXPECT_EQ(alert.title, "Autsch");
  EXPECT_EQ(alert.text, "CLV_App please expand View..");
  EXPECT_EQ(alert.buttons, std::vector<std::string>{" Outch "});
  EXPECT_TRUE(BPrivate::testing::PressAlertButton(" Outch "));
  // The window goes on once the alert is answered. Sync lets it finish before the mark and the
  // setting are read.
  Sync();
  // The alert is only a hint: the mode changes and is saved in the compact view as well.
  EXPECT_TRUE(Marked("1M Page"));
  EXPECT_EQ(StoredInt("html_modus"), 1);
}

TEST_F(CalvoriaTest, PageModeWhenExpandedExportsTheMonthAndOpensThePage)
{
  // Has to be on PATH before the export opens its page, or a real file manager would start.
  FileManagerStandIn fileManager(fHome);
  StoreSettings([](Prefs* prefs) {
    prefs->show_expand = true;
    prefs->m_win_rect = BRect(130, 130, 450, 370);
  });
  Start();
  Ask(NewRequester(), DateRequest(2024, 12, 5, 10, 0));
  Choose("1M Page");
  std::string folder = fHome.Path() + "/people/AlmerCal";
  // The name carries year and month of the request above, 2024 and 12.
  EXPECT_TRUE(std::filesystem::exists(folder + "/Almer202412.png"));
  std::vector<std::string> arguments = fileManager.Arguments();
  ASSERT_EQ(arguments.size(), 1u);
  // rfind with position 0 matches at the beginning only, so this tests for a prefix: the opened
  // page must lie in the export folder.
  EXPECT_EQ(arguments[0].rfind(folder + "/", 0), 0u) << arguments[0];
  EXPECT_TRUE(std::filesystem::exists(arguments[0]));
}

TEST_F(CalvoriaTest, MarkDayFileGoesToTheFileManagerAsOneArgument)
{
  // A home whose name a shell would split, unquote and expand.
  FileManagerStandIn fileManager(fHome);
  TestHome home(fHome.Path() + "/it's a \"home\"; $(touch x) `y`");
  Start();
  ChooseCode('oMDf');
  std::vector<std::string> arguments = fileManager.Arguments();
  // A shell splitting the name at its spaces would give several arguments. Exactly one shows it
  // was passed on whole.
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_EQ(arguments[0], home.Path() + "/people/MarkDays");
  Stop();
}

TEST_F(CalvoriaTest, AboutShowsTheVersionAndTheProjectsContact)
{
  Start();
  Item("About")->Invoke();
  ASSERT_TRUE(WaitFor([] { return !BPrivate::testing::OpenAlerts().empty(); }));
  BPrivate::testing::AlertSnapshot alert = BPrivate::testing::OpenAlerts()[0];
  EXPECT_EQ(alert.text, std::string("CLV_App ") + AboutText());
  // The comparison above would also pass if AboutText itself lost a part, so the parts that matter
  // are checked by their wording.
  EXPECT_NE(alert.text.find("Version: 0.8.0"), std::string::npos);
  EXPECT_NE(alert.text.find("Date Service / Calendar"), std::string::npos);
  EXPECT_NE(alert.text.find("\n  c/o: "), std::string::npos);
  EXPECT_TRUE(BPrivate::testing::PressAlertButton(0, 0));
}

TEST_F(CalvoriaTest, LanguageChangeRelabelsTheControlsAndThePendingRequestsButton)
{
  WriteMarkDays(kThreeKinds);
  Start();
  // The lambda is called on the spot. It adds the requester's name to the request, which then
  // appears on the button.
  Ask(NewRequester(), [] {
    BMessage request = DateRequest(2024, 2, 29, 13, 5);
    request.AddString("_okName", "AskAlmer");
    return request;
  }());
  ASSERT_EQ(ButtonLabel("done"), "> AskAlmer");

  // The message is built by hand and sent to the window, in place of a choice in the language
  // menu.
  BMessage choice('kzCL');
  choice.AddInt32("_MenuItem", 0);
  // The copy the language menu lists beside the program: only its own dictionaries are taken.
  choice.AddString("_LangFilePath", BuildPath("tests/app/Dictionaries/Calvoria.deDE").c_str());
  ToWindow(choice);

  EXPECT_EQ(ButtonLabel("clip"), "Kopie");
  EXPECT_EQ(ButtonLabel("cancel"), "Abbrechen");
  EXPECT_EQ(ButtonLabel("bcast"), "Rundsenden");
  EXPECT_EQ(ButtonLabel("done"), "OK") << "the requester's name gives way to the plain label";
  EXPECT_NE(Item("Erweiterte Ansicht"), nullptr);
  EXPECT_NE(Item("Drei Monate"), nullptr);
  EXPECT_NE(Item("Beenden"), nullptr);
  EXPECT_EQ(LabelOf('sGmd'), " 1 Globale");
  EXPECT_EQ(LabelOf('oMDf'), "Merktage-Datei öffnen");
  EXPECT_NE(Item(" Today-Now "), nullptr) << "keeps the text it was built with";
  EXPECT_TRUE(SavePng("deutsch.png"));

  BMessage back('kzCL');
  back.AddInt32("_MenuItem", 3);
  // "_none" stands in place of a dictionary path and brings the built-in English texts back.
  back.AddString("_LangFilePath", "_none");
  ToWindow(back);
  EXPECT_EQ(ButtonLabel("clip"), "Clip");
  EXPECT_NE(Item("Expand View"), nullptr);
}

TEST_F(CalvoriaTest, QuitFromTheMenuEndsTheProgramAndSavesTheMode)
{
  Start();
  Choose("Expand View");
  BMenuItem* quit = Item("Quit");
  ASSERT_NE(quit, nullptr);
  quit->Invoke();
  // The program ends in its own thread, so the test waits for the window to go before joining that
  // thread.
  ASSERT_TRUE(WaitFor([this] { return WindowGone(); }));
  fAppThread.join();
  // Deleted only after the join, when the thread no longer uses it. The null keeps the fixture
  // from holding a dangling pointer.
  delete fApp;
  fApp = nullptr;
  // Nothing runs any more at this point, so the value can only come from the stored settings.
  EXPECT_EQ(StoredBool("show_expand"), 1);
}

TEST_F(CalvoriaTest, UnhandledCodesAreTracedAndChangeNothing)
{
  Start();
  struct Case {
    bool toApp;
    uint32 code;
    const char* trace;  // nullptr: no output at all
  } cases[] = {
      {true, 'MENU', "CLV_App#"},
      {true, 'kzCL', nullptr},
      {true, 'vEve', nullptr},
      {true, B_MOUSE_DOWN, nullptr},
      {true, 'AREL', nullptr},
      {true, '_EST', nullptr},  // an answer (no "_ask"): dropped without a trace
      {true, 'RFID', nullptr},  // handed to the window, which ignores it
      {false, 'XYZW', "CLV_Window::MessageReceived\n"},
      {false, 'DATA', "BMessage('DATA')"},
      {false, 'RFID', nullptr},
      {false, 'TICK', nullptr},
  };
  for (const Case& c : cases) {
    BMessage message(c.code);
    message.AddInt32("m_id", 1);  // would expand the view if the window took it
    // Empties the buffer before the capture starts, so earlier output is not counted as this
    // message's.
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    if (c.toApp)
      BMessenger(fApp).SendMessage(&message);
    else
      fWindowMessenger.SendMessage(&message);
    // Messages are handled in other threads. Without this wait the capture could end before the
    // trace is written.
    Sync();
    fflush(stdout);
    std::string output = ::testing::internal::GetCapturedStdout();
    if (c.trace == nullptr)
      EXPECT_EQ(output, "") << "code " << std::hex << c.code;
    else
      EXPECT_EQ(output.rfind(c.trace, 0), 0u) << output;
  }
  // The compact size and the unmarked menu item show that none of the messages expanded the view,
  // although each carried an m_id.
  EXPECT_EQ(WindowBounds(), BRect(0, 0, 320, 76));
  EXPECT_FALSE(Marked("Expand View"));
}

TEST_F(CalvoriaTest, AppointmentsOfTheEventsFolderAreCountedAtStartAndAtReload)
{
  // An appointment file as the desktop's appointment program leaves it: typed attributes.
  auto addEvent = [this](const std::string& file, const char* summary, time_t when) {
    std::string path = fHome.WriteFile("events/" + file, "");
    BNode node(path.c_str());
    // A failed ASSERT in a lambda leaves only the lambda, not the test. It also requires a lambda
    // that returns nothing.
    ASSERT_EQ(node.InitCheck(), B_OK);
    // The added 1 takes in the terminating zero, which is stored as part of the string attribute.
    std::string text(summary, strlen(summary) + 1);
    // The attribute holds a 32-bit time, so the value is narrowed first and its four bytes are
    // written as they are.
    int32 seconds = static_cast<int32>(when);
    ASSERT_GT(node.WriteAttr("EVENT:Summary", B_STRING_TYPE, 0, text.data(), text.size()), 0);
    ASSERT_GT(node.WriteAttr("EVENT:NextA", B_STRING_TYPE, 0, &seconds, sizeof(seconds)), 0);
  };
  addEvent("dentist", "Dentist", LocalTime(2024, 12, 10, 9, 0));
  Start();
  EXPECT_EQ(LabelOf('sEmd'), " 1 vEvents");
  {
    WindowLock lock(fWindow);
    EXPECT_TRUE(MainMenu()->FindItem('sEmd')->IsEnabled());
  }

  addEvent("meeting", "Meeting", LocalTime(2024, 12, 11, 14, 30));
  ChooseCode('rMDf');
  EXPECT_EQ(LabelOf('sEmd'), " 2 vEvents") << "the reload scans the events folder again";
}
