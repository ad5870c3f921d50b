#include <OS.h>
#include <Roster.h>
#include <TestHome.h>
#include <Testing.h>
#include <Window.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

bool IsActive(BWindow* window)
{
  if (!window->Lock())
    return false;
  bool active = window->IsActive();
  window->Unlock();
  return active;
}

// What a second start of the program asks for (BRoster::ActivateApp of this program): the first
// window that is shown comes forward; windows made before it that are hidden, or never were
// shown, let it pass.
TEST(WindowActivation, TheFirstShownWindowComesForward)
{
  enum FirstWindow { kShown, kHidden, kNeverShown };
  struct Case {
    const char* name;
    FirstWindow first;
  } cases[] = {{"shown", kShown}, {"hidden again", kHidden}, {"never shown", kNeverShown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BWindow* first = new BWindow(BRect(10, 10, 109, 109), "first", B_TITLED_WINDOW, 0);
    BWindow* second = new BWindow(BRect(200, 10, 299, 109), "second", B_TITLED_WINDOW, 0);
    BWindow* last = new BWindow(BRect(400, 10, 499, 109), "last", B_TITLED_WINDOW, 0);
    if (c.first != kNeverShown)
      first->Show();
    if (c.first == kHidden)
      first->Hide();
    second->Show();
    last->Show();  // shown last, so it is the active one
    ASSERT_TRUE(WaitFor([&] { return IsActive(last); }));

    ASSERT_EQ(be_roster->ActivateApp(current_team()), B_OK);
    BWindow* expected = c.first == kShown ? first : second;
    EXPECT_TRUE(WaitFor([&] { return IsActive(expected) && !IsActive(last); }));
    EXPECT_EQ(BPrivate::testing::WaitAllIdle(), B_OK);

    for (BWindow* window : {first, second, last}) {
      window->Lock();
      window->Quit();
    }
  }
}

}  // namespace
