#pragma once

#include <BusService.h>
#include <SupportDefs.h>

#include <string>

// What a typed date request asks for, read from its a{sv} options.
struct DatePickOptions {
  int64 preset = 0;  // Unix time, within what a date request carries (see ClampPreset)
  bool timeOnly = false;
  std::string name = "Script";  // shown after "> " on the confirm button
  uint32 timeout = 0;           // seconds, 0 for none
};

// Reads the options; unknown keys, values of the wrong type and presets that do not parse are
// refused with a text that names the key (*error).
bool ReadDatePickOptions(const std::map<std::string, bus::BusValue>& options, int64 now,
                         DatePickOptions* result, std::string* error);

// A date request carries its preset as a 32-bit time: one beyond that range keeps its day and
// time of day in the last (or first) year it can reach; the panel's own year range then applies.
int64 ClampPreset(int64 seconds);
