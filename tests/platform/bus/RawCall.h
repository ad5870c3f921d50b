#pragma once

#include <SupportDefs.h>

#include <string>

// Calls a member of the layer's program object taking (ay, i, i) as any outside program would: a
// connection of its own, one method call. *reply gets the returned bytes when the member returns
// any, *errorName the D-Bus error when the call fails. B_OK when the call succeeded.
status_t raw_call(const char* busName, const char* member, const std::string& bytes, std::string* reply,
                  std::string* errorName, int32 looper = -1, int32 handler = -2);
