#pragma once

#include <Messenger.h>

#include <string>
#include <vector>

namespace BPrivate {

// The alerts shown now, in the order they were shown; the test API reads it.
struct OpenAlert {
  BMessenger window;
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
};

class AlertRegistry {
 public:
  static void Add(const OpenAlert& alert);
  static void Remove(const BMessenger& window);
  static std::vector<OpenAlert> List();
};

// The message an alert's buttons send to it: int32 "which" names the button.
enum { kAlertButton = '_alb' };

}  // namespace BPrivate
