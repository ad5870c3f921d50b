#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "KZLabel.h"
#include "Labels.h"
#include "TestHome.h"

// A private home with the shared settings folder in place (the settings store makes it in the
// real programs) and no dictionary object left over from an earlier test.
class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(SettingsFolder()); }

  void TearDown() override { EndDictionary(); }

  std::string SettingsFolder() const { return fHome.ConfigPath() + "/_LP_x-vnd.KZ"; }
  std::string LocaleFile() const { return SettingsFolder() + "/kz_simpel_locale"; }

  // The dictionary of the given program with the default table copied in.
  KZLabel* Dictionary(const char* appName = "Calvoria")
  {
    fDictionary = KZLabel::getKZLabel(appName);
    fDictionary->MirrorList(eLabel);
    return fDictionary;
  }

  // Ends the dictionary object as the end of the program would.
  void EndDictionary()
  {
    if (fDictionary != nullptr)
      fDictionary->DeleteMe();
    fDictionary = nullptr;
  }

  std::string WriteDictionary(const std::string& name, const std::string& text)
  {
    return fHome.WriteFile("dicts/" + name, text);
  }

  TestHome fHome;
  KZLabel* fDictionary = nullptr;
};
