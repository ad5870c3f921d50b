#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "AttrDump.h"
#include "Prefs.h"
#include "TestHome.h"

// A private settings folder per test, a known umask, and no store left over from another test.
class PrefsTest : public ::testing::Test {
 public:
  // Attribute values as Stored() shows them.
  static std::string Bool(bool value) { return std::string("BOOL:") + (value ? '\1' : '\0'); }
  static std::string Long(int32 value)
  {
    return "LONG:" + std::string(reinterpret_cast<const char*>(&value), sizeof(value));
  }
  static std::string Rect(float left, float top, float right, float bottom)
  {
    float edges[4] = {left, top, right, bottom};
    return "RECT:" + std::string(reinterpret_cast<const char*>(edges), sizeof(edges));
  }

 protected:
  void SetUp() override { fOldMask = umask(022); }

  void TearDown() override
  {
    EndStore();
    umask(fOldMask);
  }

  std::string Folder() const { return fHome.ConfigPath() + "/_LP_x-vnd.KZ"; }
  std::string File() const { return Folder() + "/CLV_settings"; }

  // Starts the store (a program start) and answers it; its traces land in fTrace.
  Prefs* Start()
  {
    testing::internal::CaptureStdout();
    Prefs* prefs = Prefs::getSTPrefs();
    fflush(stdout);
    fTrace = testing::internal::GetCapturedStdout();
    return prefs;
  }

  void EndStore()
  {
    if (Prefs::aPrefsZgr != nullptr) {
      testing::internal::CaptureStdout();
      Prefs::aPrefsZgr->DeleteMe();
      fflush(stdout);
      fTrace = testing::internal::GetCapturedStdout();
    }
  }

  // The stored attribute as "TYPE:bytes", or "<missing>".
  std::string Stored(const std::string& name) const
  {
    std::string type;
    std::string data;
    if (!TypedAttr(GetFattr(File()), name, type, data))
      return "<missing>";
    return type + ":" + data;
  }

  // Sets a typed attribute by hand, as another tool would.
  bool SetByHand(const std::string& name, const std::string& typeCode, const std::string& data)
  {
    return SetFattr(File(), "user." + name, typeCode + data);
  }

  TestHome fHome;
  std::string fTrace;
  mode_t fOldMask = 022;
};
