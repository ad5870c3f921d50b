/*
 * Exports the iCalendar parser under an unmangled name, and refuses a caller whose ABI number
 * differs before the text is read.
 */
#include "LibicalCalendar.h"

extern "C" __attribute__((visibility("default"))) ICalCalendar* calvoria_ical_parse(int abi,
                                                                                    const std::string* text,
                                                                                    ICalError* error)
{
  if (abi != kICalModuleABI) {
    error->line = 0;
    error->reason = "the iCalendar module is of another build";
    return nullptr;
  }
  // Ownership passes to the caller; null means the parse failed.
  return parse_with_libical(*text, error).release();
}
