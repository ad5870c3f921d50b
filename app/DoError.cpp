/*
 * Shows the program's modal error alert and supplies its About text.
 */
#include "DoError.h"

#include <Alert.h>
#include <AlertOnce.h>
#include <InterfaceDefs.h>

#include <cstdio>
#include <new>

#ifndef CLV_VERSION
// Has to be a string literal, because AboutText joins it to its neighbours at compile time.
#define CLV_VERSION "0.8.0"
#endif

void DoError(const char* text)
{
  DoError(text, nullptr);
}

void DoError(const char* text, const std::function<bool(const BMessage&)>& sameRequest)
{
  char buffer[2048];
  // Prefix and text together are cut at 2047 characters; a null text leaves the prefix alone.
  snprintf(buffer, sizeof(buffer), "CLV_App %s", text != nullptr ? text : "");
  BAlert* alert = new (std::nothrow)
      BAlert("Autsch", buffer, " Outch ", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
  // Without memory for the alert the text goes to standard output and the call returns without
  // waiting.
  if (alert == nullptr) {
    printf("Outch: '%s'...\n", buffer);
    return;
  }
  alert->SetShortcut(0, B_ENTER);
  go_once(alert, "Autsch", sameRequest);
}

const char* AboutText()
{
  // The platform's name and "Version: " run together on the second line.
  return "...can used by any App..\n "
         "Linux"
         "Version: " CLV_VERSION
         " (Date Service / Calendar)"
         "\n  c/o: calvoria@example.org";
}
