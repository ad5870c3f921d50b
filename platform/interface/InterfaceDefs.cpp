#include <InterfaceDefs.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "interface/ScreenLink.h"

rgb_color ui_color(color_which which)
{
  switch (which) {
    case B_PANEL_BACKGROUND_COLOR:
    case B_MENU_BACKGROUND_COLOR:
      return make_color(216, 216, 216);
    case B_PANEL_TEXT_COLOR:
    case B_DOCUMENT_TEXT_COLOR:
    case B_CONTROL_TEXT_COLOR:
    case B_MENU_ITEM_TEXT_COLOR:
    case B_TOOL_TIP_TEXT_COLOR:
    case B_WINDOW_TEXT_COLOR:
      return make_color(0, 0, 0);
    case B_DOCUMENT_BACKGROUND_COLOR:
    case B_SHINE_COLOR:
    case B_MENU_SELECTED_ITEM_TEXT_COLOR:
      return make_color(255, 255, 255);
    case B_CONTROL_BACKGROUND_COLOR:
      return make_color(245, 245, 245);
    case B_CONTROL_BORDER_COLOR:
      return make_color(150, 150, 150);
    case B_CONTROL_HIGHLIGHT_COLOR:
    case B_CONTROL_MARK_COLOR:
      return make_color(60, 110, 200);
    case B_MENU_SELECTED_BACKGROUND_COLOR:
      return make_color(70, 120, 210);
    case B_MENU_SELECTED_BORDER_COLOR:
      return make_color(40, 80, 160);
    case B_NAVIGATION_BASE_COLOR:
      return make_color(0, 0, 229);
    case B_NAVIGATION_PULSE_COLOR:
      return make_color(0, 0, 0);
    case B_SHADOW_COLOR:
      return make_color(0, 0, 0);
    case B_TOOL_TIP_BACKGROUND_COLOR:
      return make_color(255, 255, 220);
    case B_WINDOW_TAB_COLOR:
      return make_color(255, 203, 0);
    case B_WINDOW_INACTIVE_TAB_COLOR:
      return make_color(232, 232, 232);
    case B_WINDOW_INACTIVE_TEXT_COLOR:
      return make_color(80, 80, 80);
    case B_SUCCESS_COLOR:
      return make_color(0, 160, 0);
    case B_FAILURE_COLOR:
      return make_color(200, 0, 0);
    default:
      return make_color(216, 216, 216);
  }
}

rgb_color tint_color(rgb_color color, float tint)
{
  auto channel = [tint](uint8 value) -> uint8 {
    float v = value;
    // Below 1 the channel moves towards white in proportion, above 1 towards black.
    float out =
        tint < 1.0f ? v + (255.0f - v) * (1.0f - std::max(tint, 0.0f)) : v * (2.0f - std::min(tint, 2.0f));
    return uint8(std::lround(std::clamp(out, 0.0f, 255.0f)));
  };
  return make_color(channel(color.red), channel(color.green), channel(color.blue), color.alpha);
}

uint32 modifiers()
{
  return BPrivate::display_link().Modifiers();
}

status_t get_key_info(key_info* info)
{
  if (info == nullptr)
    return B_BAD_VALUE;
  memset(info, 0, sizeof(*info));
  info->modifiers = modifiers();
  return B_OK;
}
