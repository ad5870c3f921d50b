#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The command line of calvoria-pick, in zenity's spellings ("--day=5" or "--day 5").
struct PickArguments {
  bool help = false;
  std::string name;  // the requester's name on the confirm button; empty: the service's default
  int day = 0, month = 0, year = 0;  // 0: today's
  bool hasYear = false;
  std::string dateFormat;  // strftime pattern, used as given
  bool time = false, timeOnly = false, iso = false;
  uint32_t timeout = 0;  // seconds, 0 for none
};

// False with a one-line reason (*error) for an unknown option or a bad value.
bool ParsePickArguments(const std::vector<std::string>& args, PickArguments* result, std::string* error);

// The usage text --help prints.
const char* PickUsage();
