/*
 * Sends one hand-built method call over a connection of its own and blocks for the answer, so a
 * test sees the raw D-Bus error name. Each step runs only while r is not negative, so the first
 * failure skips the rest and still reaches the shared cleanup.
 */
#include "RawCall.h"

#include <systemd/sd-bus.h>

#include "bus/BusName.h"

status_t raw_call(const char* busName, const char* member, const std::string& bytes, std::string* reply,
                  std::string* errorName, int32 looper, int32 handler)
{
  sd_bus* raw = nullptr;
  if (sd_bus_open_user(&raw) < 0)
    return B_NO_INIT;
  sd_bus_message* call = nullptr;
  sd_bus_message* answer = nullptr;
  sd_bus_error failure = SD_BUS_ERROR_NULL;
  int r = sd_bus_message_new_method_call(raw, &call, busName, bus::kObjectPath, bus::kInterface, member);
  if (r >= 0)
    r = sd_bus_message_append_array(call, 'y', bytes.data(), bytes.size());
  if (r >= 0)
    r = sd_bus_message_append(call, "ii", looper, handler);
  if (r >= 0)
    r = sd_bus_call(raw, call, 0, &failure, &answer);
  const void* data = nullptr;
  size_t size = 0;
  // The read's result is not kept in r: an answer without bytes still counts as success and leaves
  // *reply as it was.
  if (r >= 0 && reply != nullptr && sd_bus_message_read_array(answer, 'y', &data, &size) >= 0)
    reply->assign(static_cast<const char*>(data), size);
  if (errorName != nullptr)
    *errorName = sd_bus_error_is_set(&failure) ? failure.name : "";
  sd_bus_error_free(&failure);
  sd_bus_message_unref(answer);
  sd_bus_message_unref(call);
  sd_bus_flush_close_unref(raw);
  return r < 0 ? B_ERROR : B_OK;
}
