#pragma once

#include <functional>

class BMessage;

// The program's simple modal alert: "CLV_App " and the text, titled "Autsch", one button
// " Outch " (also on Enter). Blocks the calling thread until the button is pressed.
void DoError(const char* text);
// The same for the alert a request asks for: the requests that match sameRequest and came in
// while it was open are dropped (a burst shows one alert).
void DoError(const char* text, const std::function<bool(const BMessage&)>& sameRequest);

// The About text: what the program is, its platform and version, and the project's contact.
const char* AboutText();
