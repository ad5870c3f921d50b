// Calvoria as another program on the session bus meets it: its window's "Frame" set to values
// that once made it take gigabytes and crash. It refuses what is not a number, keeps every frame
// on the (headless) screen, and goes on answering.

#include <AppDefs.h>
#include <Roster.h>
#include <Screen.h>
#include <WindowGeometry.h>

#include <limits>

#include "DateServiceFixture.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct HostileFrame {
  const char* name;
  BRect frame;
  status_t expected;
};

const HostileFrame kFrames[] = {
    {"NaN", BRect(kNaN, kNaN, kNaN, kNaN), B_BAD_VALUE},
    {"+Inf", BRect(0, 0, kInf, kInf), B_BAD_VALUE},
    {"-Inf", BRect(-kInf, -kInf, 10, 10), B_BAD_VALUE},
    {"1e30", BRect(0, 0, 1e30f, 1e30f), B_OK},
    {"100000 square", BRect(0, 0, 100000, 100000), B_OK},
    {"off the screen", BRect(-100000, -100000, -99680, -99924), B_OK},
};

BMessage WindowRequest(uint32 what)
{
  BMessage request(what);
  request.AddSpecifier("Frame");
  request.AddSpecifier("Window", int32(0));
  return request;
}

}  // namespace

TEST_F(DateService, AHostileFrameFromTheBusIsRefusedOrKeptOnTheScreen)
{
  RegisterCalvoria(CLV_CALVORIA_PATH);
  ASSERT_TRUE(StartAskAlmer());
  ASSERT_EQ(Invoke(kAskAlmer, "askb"), B_OK);  // starts Calvoria
  ASSERT_TRUE(WaitFor([] { return be_roster->IsRunning(kCalvoria); }, 8000));
  ASSERT_TRUE(WaitForText(kCalvoria, "year", "1996"));

  BMessenger calvoria(kCalvoria);
  for (const HostileFrame& c : kFrames) {
    SCOPED_TRACE(c.name);
    BMessage set = WindowRequest(B_SET_PROPERTY);
    set.AddRect("data", c.frame);
    BMessage reply;
    ASSERT_EQ(calvoria.SendMessage(&set, &reply, 10000000, 10000000), B_OK);
    EXPECT_EQ(reply.GetInt32("error", -1), c.expected);

    BMessage get = WindowRequest(B_GET_PROPERTY);
    BMessage answer;
    ASSERT_EQ(calvoria.SendMessage(&get, &answer, 10000000, 10000000), B_OK) << "Calvoria still answers";
    BRect frame;
    ASSERT_EQ(answer.FindRect("result", &frame), B_OK);
    EXPECT_TRUE(is_usable_frame(frame, BScreen().Frame()))
        << frame.left << ", " << frame.top << ", " << frame.right << ", " << frame.bottom;
  }
  EXPECT_TRUE(be_roster->IsRunning(kCalvoria));
}
