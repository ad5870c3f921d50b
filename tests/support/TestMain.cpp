#include <gtest/gtest.h>

#include <cstdlib>

#include "TestHome.h"

// Every test program starts in a home of its own below the build tree, so that nothing a test
// does without a TestHome of its own (an application recording its bus service file, settings
// written on quit) reaches the user's real folders, and in the C locale.
int main(int argc, char** argv)
{
  setenv("PLATFORM_DISPLAY", "headless", 0);
  // The user's language picks the dictionary of a first start: the tests that want one set it.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
  setenv("LANG", "C.UTF-8", 1);
  testing::InitGoogleTest(&argc, argv);
  TestHome home(BuildPath("test-homes"));
  return RUN_ALL_TESTS();
}
