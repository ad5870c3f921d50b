// A peer that asks for the same alert many times in a row gets it once: the requests that came
// in while it was open are dropped when it is answered, and the window is free again.

#include <AppDefs.h>

#include "AppTestKit.h"
#include "WindowCodes.h"

namespace {

namespace T = BPrivate::testing;

struct AlertBurst {
  const char* name;
  uint32 what;
  const char* text;
};

const AlertBurst kBursts[] = {
    {"About", B_ABOUT_REQUESTED, "CLV_App ...can used by any App.."},
    {"please expand View", kMsgHtmlPage1, "CLV_App please expand View.."},
};

}  // namespace

TEST_F(CalvoriaTest, ABurstOfRequestsForOneAlertShowsItOnce)
{
  Start();
  for (const AlertBurst& c : kBursts) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 20; i++) ASSERT_EQ(fWindowMessenger.SendMessage(c.what), B_OK);
    ASSERT_TRUE(WaitFor([] { return !T::OpenAlerts().empty(); }));
    std::vector<T::AlertSnapshot> alerts = T::OpenAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text.rfind(c.text, 0), 0u) << alerts[0].text;
    ASSERT_TRUE(T::PressAlertButton(0, 0));
    Sync();
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(T::OpenAlerts().empty()) << "the other nineteen were dropped";
    EXPECT_NE(trace.find("alert 'Autsch' was open: 19 more requests for it dropped\n"), std::string::npos)
        << trace;
  }
  // A later request is a new one and shows the alert again.
  ASSERT_EQ(fWindowMessenger.SendMessage(B_ABOUT_REQUESTED), B_OK);
  ASSERT_TRUE(WaitFor([] { return T::OpenAlerts().size() == 1; }));
  EXPECT_TRUE(T::PressAlertButton(0, 0));
  Sync();
  EXPECT_TRUE(T::OpenAlerts().empty());
}
