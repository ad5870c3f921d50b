#pragma once

// The program's simple modal alert: "CLV_App " and the text, titled "Autsch", one button
// " Outch " (also on Enter). Blocks the calling thread until the button is pressed.
void DoError(const char* text);

// The About text: what the program is, its platform and version, and the project's contact.
const char* AboutText();
