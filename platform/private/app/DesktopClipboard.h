#pragma once

// Internal to the platform layer: the desktop's clipboard text, under the system clipboard. The
// application kit only calls this; platform/display implements it (desktop_clipboard()).

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

class DesktopClipboard {
 public:
  virtual ~DesktopClipboard() = default;
  virtual status_t SetText(const std::string& text) = 0;
  virtual status_t GetText(std::string* text) = 0;
};

DesktopClipboard& desktop_clipboard();

}  // namespace BPrivate
