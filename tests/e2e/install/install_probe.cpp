// The installed programs as a user's desktop meets them: on a session bus that knows only the
// installed service files, with the installed dictionaries and nothing of the build tree.
// Run by installed_programs_test.sh, which sets up the bus, a private home and
// CLV_INSTALL_PREFIX; the programs are watched from outside, through the bus and the layer's
// scripting messages.

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bus/BusName.h"
#include "bus/ServiceFile.h"
#include "locale/LocaleSetting.h"

namespace fs = std::filesystem;

namespace {

const char* const kCalvoria = "application/x-vnd.KZ-Calvoria";
const char* const kAskAlmer = "application/x-vnd.KZ-AskAlmer";

std::string Prefix()
{
  const char* prefix = getenv("CLV_INSTALL_PREFIX");
  return prefix != nullptr ? prefix : "";
}

std::string BusName(const char* signature)
{
  std::string name;
  EXPECT_EQ(bus::bus_name_for_signature(signature, &name), B_OK);
  return name;
}

// Polls until the condition holds; programs start and answer at their own pace.
template <typename Condition>
bool Eventually(Condition condition, int seconds = 20)
{
  const bigtime_t deadline = system_time() + bigtime_t(seconds) * 1000000;
  while (!condition()) {
    if (system_time() > deadline)
      return false;
    snooze(20000);
  }
  return true;
}

// The session bus itself, for what only the bus can tell or do.
class SessionBus {
 public:
  SessionBus() { fStatus = sd_bus_open_user(&fBus); }
  ~SessionBus() { sd_bus_flush_close_unref(fBus); }
  bool IsOpen() const { return fStatus >= 0; }

  // The bus starts the program of an installed service file; 1 (started) or 2 (running).
  int Start(const std::string& name)
  {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(fBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "StartServiceByName", &error, &reply, "su", name.c_str(), 0u);
    uint32_t result = 0;
    if (r >= 0)
      r = sd_bus_message_read(reply, "u", &result);
    if (r < 0)
      ADD_FAILURE() << "the bus did not start " << name << ": "
                    << (error.message != nullptr ? error.message : strerror(-r));
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return r < 0 ? r : static_cast<int>(result);
  }

  bool HasOwner(const std::string& name)
  {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    int r = sd_bus_call_method(fBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &error, &reply, "s", name.c_str());
    if (r >= 0)
      r = sd_bus_message_read(reply, "b", &owned);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return r >= 0 && owned != 0;
  }

  // What the program owning the name says of itself: its executable and process id.
  bool Info(const std::string& name, std::string* executable, pid_t* pid)
  {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const char* signature = nullptr;
    const char* path = nullptr;
    uint32_t id = 0;
    int32_t application = 0;
    int r =
        sd_bus_call_method(fBus, name.c_str(), bus::kObjectPath, bus::kInterface, "Info", &error, &reply, "");
    if (r >= 0)
      r = sd_bus_message_read(reply, "ssui", &signature, &path, &id, &application);
    if (r >= 0) {
      *executable = path;
      *pid = static_cast<pid_t>(id);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return r >= 0;
  }

 private:
  sd_bus* fBus = nullptr;
  int fStatus = -1;
};

// Scripting a view of a program's first window: a property of it (B_GET_PROPERTY), or the
// view itself (B_EXECUTE_PROPERTY with no property: a control is invoked as by a click).
BMessage Script(const char* signature, uint32 what, const char* property, const char* view)
{
  BMessage request(what);
  if (property != nullptr)
    request.AddSpecifier(property);
  request.AddSpecifier("View", view);
  request.AddSpecifier("Window", static_cast<int32>(0));
  BMessage reply;
  status_t result = B_ERROR;
  BMessenger program(signature, -1, &result);
  if (result == B_OK)
    result = program.SendMessage(&request, &reply, 5000000, 5000000);
  if (result != B_OK)
    reply.AddInt32("error", result);
  return reply;
}

std::string TextOf(const char* signature, const char* property, const char* view)
{
  BMessage reply = Script(signature, B_GET_PROPERTY, property, view);
  const char* text = nullptr;
  return reply.FindString("result", &text) == B_OK ? text
                                                   : "<" + std::to_string(reply.GetInt32("error", 0)) + ">";
}

bool IsEnabled(const char* signature, const char* view)
{
  return Script(signature, B_GET_PROPERTY, "Enabled", view).GetBool("result", false);
}

// A program started by the bus is no child of ours: it ends when asked to quit, and its
// process id goes away.
void Quit(SessionBus& bus, const char* signature)
{
  std::string name = BusName(signature);
  std::string executable;
  pid_t pid = -1;
  if (!bus.Info(name, &executable, &pid))
    return;
  BMessenger program(signature);
  program.SendMessage(B_QUIT_REQUESTED);
  EXPECT_TRUE(Eventually([&] { return !bus.HasOwner(name) && kill(pid, 0) != 0; }))
      << signature << " did not end when asked to quit";
}

class InstalledPrograms : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_FALSE(Prefix().empty()) << "CLV_INSTALL_PREFIX is not set";
    ASSERT_TRUE(fBus.IsOpen()) << "no session bus";
    // Both programs read the language last chosen from the shared locale file.
    fs::path localeFile(LocaleSettingPath().String());
    fs::remove(localeFile);
    fs::create_directories(localeFile.parent_path());
    AskStrSetting("InstallProbe", "deDE", true);
    ASSERT_STREQ(AskStrSetting("InstallProbe", "", false), "deDE");
    // Only the installed service files may tell where a program is.
    for (const char* signature : {kCalvoria, kAskAlmer})
      fs::remove(fs::path(getenv("XDG_DATA_HOME")) / "dbus-1/services" / (BusName(signature) + ".service"));
  }
  void TearDown() override
  {
    Quit(fBus, kAskAlmer);
    Quit(fBus, kCalvoria);
  }

  std::string Installed(const char* program) const { return Prefix() + "/bin/" + program; }

  SessionBus fBus;
};

TEST(InstalledServiceFiles, NameEachProgramByItsSignature)
{
  for (auto [signature, program] : {std::pair{kCalvoria, "Calvoria"}, std::pair{kAskAlmer, "AskAlmer"}}) {
    std::string name = BusName(signature);
    std::string file = Prefix() + "/share/dbus-1/services/" + name + ".service";
    std::ifstream in(file);
    ASSERT_TRUE(in.good()) << "no service file " << file;
    std::ostringstream text;
    text << in.rdbuf();
    std::string executable;
    ASSERT_EQ(bus::executable_in_service_file(text.str(), name.c_str(), &executable), B_OK) << text.str();
    EXPECT_EQ(executable, Prefix() + "/bin/" + program);
    EXPECT_EQ(access(executable.c_str(), X_OK), 0) << executable;
    // The hint a client finds through the system's data folders.
    std::string hint;
    EXPECT_EQ(bus::find_app_hint(signature, &hint), B_OK);
    EXPECT_EQ(hint, executable);
  }
}

TEST_F(InstalledPrograms, TheBusStartsCalvoriaWhichFindsItsDictionaries)
{
  const std::string name = BusName(kCalvoria);
  ASSERT_FALSE(fBus.HasOwner(name));
  EXPECT_EQ(fBus.Start(name), 1) << "started by the bus";
  ASSERT_TRUE(Eventually([&] { return fBus.HasOwner(name); }));
  std::string executable;
  pid_t pid = -1;
  ASSERT_TRUE(fBus.Info(name, &executable, &pid));
  EXPECT_EQ(executable, Installed("Calvoria"));
  // The German dictionary lies only in the installed data folder: its label shows it was found.
  EXPECT_TRUE(Eventually([] { return TextOf(kCalvoria, "Label", "clip") == "Kopie"; }))
      << "the Clip button reads " << TextOf(kCalvoria, "Label", "clip");
  EXPECT_EQ(fBus.Start(name), 2) << "a second start finds it running";
}

TEST_F(InstalledPrograms, AskAlmerStartsCalvoriaAndShowsTheChosenDate)
{
  const std::string calvoria = BusName(kCalvoria);
  ASSERT_FALSE(fBus.HasOwner(calvoria));
  ASSERT_EQ(fBus.Start(BusName(kAskAlmer)), 1);
  ASSERT_TRUE(Eventually([] { return TextOf(kAskAlmer, "Label", "askb") == "Datum fragen"; }))
      << "AskAlmer's button reads " << TextOf(kAskAlmer, "Label", "askb");

  BMessage pressed = Script(kAskAlmer, B_EXECUTE_PROPERTY, nullptr, "askb");
  ASSERT_EQ(pressed.GetInt32("error", B_ERROR), B_OK) << "Ask Date could not be pressed";
  ASSERT_TRUE(Eventually([&] { return fBus.HasOwner(calvoria); })) << "AskAlmer did not start Calvoria";
  std::string executable;
  pid_t pid = -1;
  ASSERT_TRUE(fBus.Info(calvoria, &executable, &pid));
  EXPECT_EQ(executable, Installed("Calvoria"));

  // The request arrived: the confirm button carries AskAlmer's translated name.
  ASSERT_TRUE(Eventually([] { return TextOf(kCalvoria, "Label", "done") == "> Datum senden"; }))
      << "Calvoria's confirm button reads " << TextOf(kCalvoria, "Label", "done");
  EXPECT_FALSE(IsEnabled(kAskAlmer, "askb")) << "the asking button waits for the answer";

  BMessage confirmed = Script(kCalvoria, B_EXECUTE_PROPERTY, nullptr, "done");
  ASSERT_EQ(confirmed.GetInt32("error", B_ERROR), B_OK);
  // AskAlmer's request presets 1996/05/11 10:15; confirmed unchanged, that date comes back.
  EXPECT_TRUE(Eventually([] { return TextOf(kAskAlmer, "Text", "rdate") == " 1996/05/11 10:15 "; }))
      << "AskAlmer's date line reads '" << TextOf(kAskAlmer, "Text", "rdate") << "'";
  EXPECT_TRUE(Eventually([] { return IsEnabled(kAskAlmer, "askb"); }));
  EXPECT_EQ(TextOf(kAskAlmer, "Text", "rtime"), "...") << "the time line is not touched";
}

}  // namespace

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);
  // A program of the layer, so that its messengers reach the others over the bus.
  BApplication probe("application/x-vnd.KZ-InstallProbe");
  return RUN_ALL_TESTS();
}
