#pragma once

#include <Prefs.h>
#include <STMarkups.h>
#include <TestHome.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// A registry made in a private home, with the settings singleton it brings along; both are
// destroyed with the home. The registry's creation trace is kept in fCreation.
class RegistryTest : public testing::Test {
 protected:
  void SetUp() override
  {
    fHome = std::make_unique<TestHome>();
    testing::internal::CaptureStdout();
    fMarks = STMarkups::getSTMarkups();
    fCreation = testing::internal::GetCapturedStdout();
    fPrefs = Prefs::getSTPrefs();
  }

  void TearDown() override
  {
    testing::internal::CaptureStdout();
    if (STMarkups::aMarkupsZgr != nullptr)
      STMarkups::aMarkupsZgr->DeleteMe();
    Prefs::getSTPrefs()->DeleteMe();
    testing::internal::GetCapturedStdout();
    fHome.reset();
  }

  // Classifies again, without its trace.
  void Classify()
  {
    testing::internal::CaptureStdout();
    fMarks->CheckHolidays();
    testing::internal::GetCapturedStdout();
  }

  std::unique_ptr<TestHome> fHome;
  STMarkups* fMarks = nullptr;
  Prefs* fPrefs = nullptr;
  std::string fCreation;
};
