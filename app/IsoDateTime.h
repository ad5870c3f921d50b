#pragma once

#include <SupportDefs.h>

#include <string>

// ISO 8601 date and time texts as scripts write and read them.

// Reads "2026-12-25", "2026-12-25T14:30[:05]" (a space for the T too), either with "Z" or an
// offset ("+01:00", "-0530"), or "14:30[:05]" (today). Without an offset the text is local
// time; a date alone takes now's time of day. False for anything else, or a value that does
// not exist (month 13, 31 April, hour 24).
bool ParseIsoDateTime(const std::string& text, int64 now, int64* seconds);

// "2026-12-25T14:30:00+01:00" in local time; with timeOnly just "14:30".
std::string FormatIsoDateTime(int64 seconds, bool timeOnly);
