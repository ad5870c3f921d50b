// The window's frame against values nobody should be able to give it: a script on the bus
// setting "Frame", and a settings file whose "m_win_rect" is damaged. Whatever comes in, the
// window stays on the screen at a size the screen can show, and what is stored starts well.

#include <Screen.h>
#include <WindowGeometry.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

#include "AppTestKit.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

std::string RectBytes(BRect rect)
{
  float sides[4] = {rect.left, rect.top, rect.right, rect.bottom};
  return std::string(reinterpret_cast<const char*>(sides), sizeof(sides));
}

std::string Describe(BRect r)
{
  char text[160];
  snprintf(text, sizeof(text), "(%g, %g, %g, %g)", r.left, r.top, r.right, r.bottom);
  return text;
}

void ExpectShowable(BRect frame, const std::string& what)
{
  BRect screen = BScreen().Frame();
  EXPECT_TRUE(is_usable_frame(frame, screen)) << what << ": frame " << Describe(frame);
}

struct ScriptedFrame {
  const char* name;
  BRect frame;
  bool refused;  // answered B_BAD_VALUE, frame unchanged
};

const ScriptedFrame kScriptedFrames[] = {
    {"NaN left", BRect(kNaN, 10, 300, 80), true},
    {"NaN everywhere", BRect(kNaN, kNaN, kNaN, kNaN), true},
    {"+Inf right", BRect(10, 10, kInf, 80), true},
    {"-Inf top", BRect(10, -kInf, 300, 80), true},
    {"inverted", BRect(300, 80, 10, 10), true},
    {"1e30 wide", BRect(0, 0, 1e30f, 1e30f), false},
    {"100000 square", BRect(0, 0, 100000, 100000), false},
    {"20000 square", BRect(0, 0, 20000, 20000), false},
    {"far left and up", BRect(-100000, -100000, -99680, -99924), false},
    {"far right and down", BRect(1e9f, 1e9f, 1e9f + 320, 1e9f + 76), false},
};

}  // namespace

TEST_F(CalvoriaTest, ScriptedFramesNeverLeaveTheScreenOrTakeItsMemory)
{
  const BRect start(130, 130, 450, 206);
  Start();
  for (const ScriptedFrame& c : kScriptedFrames) {
    SCOPED_TRACE(c.name);
    BMessage reset;
    reset.AddRect("data", start);
    ASSERT_EQ(Script(B_SET_PROPERTY, {{"Frame", nullptr}}, &reset).GetInt32("error", -1), B_OK);
    ASSERT_EQ(WindowFrame(), start);

    BMessage data;
    data.AddRect("data", c.frame);
    BMessage reply = Script(B_SET_PROPERTY, {{"Frame", nullptr}}, &data);
    BRect frame = WindowFrame();
    if (c.refused) {
      EXPECT_EQ(reply.GetInt32("error", B_OK), B_BAD_VALUE);
      EXPECT_EQ(frame, start);
    } else {
      EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
      ExpectShowable(frame, "the window");
    }
    EXPECT_EQ(StoredRect("m_win_rect"), frame) << "the store holds the frame the window has";
  }

  // Whatever the last script left, the next start shows the window.
  Stop();
  Start();
  ExpectShowable(WindowFrame(), "after a restart");
  WindowLock lock(fWindow);
  EXPECT_FALSE(fWindow->IsHidden());
}

namespace {

struct StoredFrame {
  const char* name;
  const char* type;
  std::string bytes;
  BRect expected;  // the frame at start
};

// Fixed, so that the run is the same each time (these make no showable frame).
std::string SomeBytes(size_t count)
{
  std::mt19937 generator(15);
  std::string bytes;
  for (size_t i = 0; i < count; i++) bytes.push_back(char(generator() & 0xff));
  return bytes;
}

const BRect kDefault(130, 130, 450, 206);

std::vector<StoredFrame> StoredFrames()
{
  float eight[2] = {200, 150};
  return {
      {"NaN", "RECT", RectBytes(BRect(kNaN, kNaN, kNaN, kNaN)), kDefault},
      {"Inf", "RECT", RectBytes(BRect(0, 0, kInf, kInf)), kDefault},
      {"1e30", "RECT", RectBytes(BRect(-1e30f, -1e30f, 1e30f, 1e30f)), kDefault},
      {"zero", "RECT", RectBytes(BRect(0, 0, 0, 0)), kDefault},
      {"all but zero", "RECT", RectBytes(BRect(2.8e-45f, 0, 2.4e-38f, 7.7e-39f)), kDefault},
      {"inverted", "RECT", RectBytes(BRect(450, 206, 130, 130)), kDefault},
      {"20000 square", "RECT", RectBytes(BRect(0, 0, 20000, 20000)), kDefault},
      {"off the screen", "RECT", RectBytes(BRect(-100000, -100000, -99680, -99924)), kDefault},
      {"a text", "CSTR", std::string("not a rectangle at all\0", 23), kDefault},
      {"64 random bytes", "RECT", SomeBytes(64), kDefault},
      // Sound values keep working as they always did.
      {"a frame of its own", "RECT", RectBytes(BRect(300, 200, 620, 276)), BRect(300, 200, 620, 276)},
      {"8 bytes: left and top only", "RECT", std::string(reinterpret_cast<const char*>(eight), sizeof(eight)),
       BRect(200, 150, 450, 206)},
  };
}

}  // namespace

TEST_F(CalvoriaTest, DamagedStoredFrameIsRepairedAndStaysRepaired)
{
  for (const StoredFrame& c : StoredFrames()) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Prefs::FolderPath().String());
    StoreSettings([](Prefs*) {});
    ASSERT_TRUE(SetFattr(Prefs::FilePath().String(), "user.m_win_rect", std::string(c.type) + c.bytes));

    Start();
    EXPECT_EQ(WindowFrame(), c.expected);
    BRect shown = WindowFrame();
    Stop();
    EXPECT_EQ(StoredRect("m_win_rect"), shown) << "the repaired frame is what is stored";

    Start();
    EXPECT_EQ(WindowFrame(), shown) << "the next start shows the same window";
    ExpectShowable(WindowFrame(), "the second start");
    Stop();
  }
}
