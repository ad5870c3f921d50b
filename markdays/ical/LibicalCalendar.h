#pragma once

// The iCalendar reader on libical itself: what the reader's module carries, and what a program
// that links libical anyway (the fuzzer) calls without the module.

#include <ICalReader.h>

#include <memory>
#include <string>

std::unique_ptr<ICalCalendar> parse_with_libical(const std::string& text, ICalError* error);

// The module's one entry, looked up by this name. `abi` must be kICalModuleABI: a module of
// another build is refused rather than called with other types.
constexpr int kICalModuleABI = 1;
extern "C" ICalCalendar* calvoria_ical_parse(int abi, const std::string* text, ICalError* error);
