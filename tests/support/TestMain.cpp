#include <gtest/gtest.h>

#include <cstdlib>

#include "TestHome.h"

// Every test program starts in a home of its own below the build tree, so that nothing a test
// does without a TestHome of its own (an application recording its bus service file, settings
// written on quit) reaches the user's real folders.
int main(int argc, char** argv)
{
  setenv("PLATFORM_DISPLAY", "headless", 0);
  testing::InitGoogleTest(&argc, argv);
  TestHome home(BuildPath("test-homes"));
  return RUN_ALL_TESTS();
}
