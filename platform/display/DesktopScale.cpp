/*
 * Works out a display scale factor from text settings. Each source is reduced to a factor between
 * 1 and 4, or 0 when it gives none, and the first that is not 0 wins; without one the scale is 1.
 */
#include "display/DesktopScale.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// The factor a setting names, 0 when it names none.
float usable(const char* text)
{
  if (text == nullptr || text[0] == '\0')
    return 0;
  char* end = nullptr;
  double value = strtod(text, &end);
  while (end != nullptr && (*end == ' ' || *end == '\t')) end++;
  if (end == text || end == nullptr || *end != '\0' || !std::isfinite(value))
    return 0;
  // Rounding to quarters comes before the range check: 1.3 becomes 1.25 and 0.9 becomes 1, but 0.8
  // becomes 0.75 and is dropped.
  double quarter = std::round(value * 4) / 4;
  return quarter >= 1 && quarter <= 4 ? float(quarter) : 0;
}

// Xft.dpi's value in a resource string ("Xft.dpi:\t192\n..."), 0 without one.
float resource_dpi_scale(const std::string& resources)
{
  std::istringstream lines(resources);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Xft.dpi:", 0) != 0)
      continue;
    std::string value = line.substr(8);
    size_t start = value.find_first_not_of(" \t");
    if (start == std::string::npos)
      return 0;
    char* end = nullptr;
    double dpi = strtod(value.c_str() + start, &end);
    if (end == value.c_str() + start || !std::isfinite(dpi) || dpi <= 0)
      return 0;
    // 96 dpi is scale 1, so 120 gives 1.25. Going through text applies the same rounding and
    // limits as the other settings.
    std::string quotient = std::to_string(dpi / 96);
    return usable(quotient.c_str());
  }
  return 0;
}

}  // namespace

float desktop_scale(const char* calvoriaScale, const char* gdkScale, const std::string& xResources)
{
  for (float scale : {usable(calvoriaScale), usable(gdkScale), resource_dpi_scale(xResources)}) {
    if (scale > 0)
      return scale;
  }
  return 1;
}

float environment_scale()
{
  return desktop_scale(getenv("CALVORIA_SCALE"), getenv("GDK_SCALE"), "");
}
