/*
 * Finds the program's icon as a PNG, first in the icon theme folders under the program's own
 * lowercased file name, then in the image linked into the program, and unpacks it into plain ARGB
 * pixels. Both sources end in take_pixels, which checks the decoded surface, fills the caller's
 * AppIcon and frees the surface. The icon is written only once a surface has passed the checks, so
 * a rejected candidate leaves it untouched and the next can be tried.
 */
#include "display/AppIcon.h"

#include <cairo.h>
#include <limits.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

// A program's own icon, linked in from a generated source (cmake/EmbedIcon.cmake); absent in
// programs without one.
extern "C" {
// Weak, so that a program without an icon still links; both addresses are then null, which
// load_builtin tests before it reads either.
extern const unsigned char clv_builtin_icon_png[] __attribute__((weak));
extern const unsigned long clv_builtin_icon_png_size __attribute__((weak));
}

namespace {

const char* const kThemeFolder = "/icons/hicolor/48x48/apps";

std::string executable_path()
{
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

std::string program_name()
{
  std::string path = executable_path();
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0: the whole path is the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  for (char& c : name) c = char(tolower(static_cast<unsigned char>(c)));
  return name;
}

// Cairo keeps colours multiplied by their alpha; desktops take them plain.
uint32 unpremultiplied(uint32 pixel)
{
  uint32 alpha = pixel >> 24;
  // Alpha 0 would divide by zero below, and at 255 the colours are already plain.
  if (alpha == 0 || alpha == 255)
    return alpha == 0 ? 0 : pixel;
  uint32 plain = alpha << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32 channel = (pixel >> shift) & 0xff;
    // Half of alpha is added to round to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128
    // = 128.
    plain |= ((channel * 255 + alpha / 2) / alpha) << shift;
  }
  return plain;
}

// Takes over the surface and destroys it on both ways out. Cairo reports a failed load through the
// surface's status, not a null pointer, so callers pass the result straight in.
bool take_pixels(cairo_surface_t* surface, AppIcon* icon)
{
  // An opaque PNG comes without alpha (RGB24: the top byte undefined).
  cairo_format_t format = cairo_image_surface_get_format(surface);
  bool usable = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24);
  uint32 opaque = format == CAIRO_FORMAT_RGB24 ? 0xff000000 : 0;
  int width = usable ? cairo_image_surface_get_width(surface) : 0;
  int height = usable ? cairo_image_surface_get_height(surface) : 0;
  // A desktop's icon is small; anything larger is not an icon.
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024) {
    cairo_surface_destroy(surface);
    return false;
  }
  // Cairo requires a flush before its pixel memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  icon->width = width;
  icon->height = height;
  icon->argb.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; y++) {
    // The stride counts bytes and may include padding, so rows are found by it, while argb is
    // packed without gaps.
    const auto* row = reinterpret_cast<const uint32*>(data + y * stride);
    for (int x = 0; x < width; x++)
      icon->argb[size_t(y) * size_t(width) + size_t(x)] = unpremultiplied(row[x] | opaque);
  }
  cairo_surface_destroy(surface);
  return true;
}

struct ByteReader {
  const unsigned char* data;
  size_t size;
  size_t at;
};

// Cairo expects exactly length bytes for each call, so a request beyond the end is an error, not a
// short read.
cairo_status_t read_bytes(void* closure, unsigned char* out, unsigned int length)
{
  auto* reader = static_cast<ByteReader*>(closure);
  if (reader->size - reader->at < length)
    return CAIRO_STATUS_READ_ERROR;
  memcpy(out, reader->data + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

bool load_builtin(AppIcon* icon)
{
  if (&clv_builtin_icon_png_size == nullptr || clv_builtin_icon_png == nullptr)
    return false;
  // The reader can live on the stack because the PNG is decoded completely inside the create call.
  ByteReader reader{clv_builtin_icon_png, size_t(clv_builtin_icon_png_size), 0};
  return take_pixels(cairo_image_surface_create_from_png_stream(read_bytes, &reader), icon);
}

}  // namespace

// The order is the search order: the program's own prefix, the user's data folder, then the
// system's. A program at /opt/app/bin/tool looks first below /opt/app/share. Relative folders from
// the environment are skipped.
std::vector<std::string> app_icon_folders()
{
  std::vector<std::string> folders;
  std::string path = executable_path();
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) {
    std::string bin = path.substr(0, slash);
    size_t up = bin.find_last_of('/');
    if (up != std::string::npos)
      folders.push_back(bin.substr(0, up) + "/share" + kThemeFolder);
  }
  const char* home = getenv("XDG_DATA_HOME");
  if (home != nullptr && home[0] == '/')
    folders.push_back(std::string(home) + kThemeFolder);
  else if (const char* user = getenv("HOME"); user != nullptr && user[0] == '/')
    folders.push_back(std::string(user) + "/.local/share" + kThemeFolder);
  const char* dirs = getenv("XDG_DATA_DIRS");
  std::string list = dirs != nullptr && dirs[0] != '\0' ? dirs : "/usr/local/share:/usr/share";
  size_t start = 0;
  // The last entry ends at the list's size, which puts start one past it and stops the loop.
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos)
      end = list.size();
    std::string dir = list.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/')
      folders.push_back(dir + kThemeFolder);
    start = end + 1;
  }
  return folders;
}

bool load_app_icon_from(const std::string& name, const std::vector<std::string>& iconFolders, AppIcon* icon)
{
  if (name.empty() || name.find('/') != std::string::npos)
    return false;
  for (const std::string& folder : iconFolders) {
    std::string file = folder + "/" + name + ".png";
    // A missing file and one that does not decode both lead on to the next folder.
    if (access(file.c_str(), R_OK) != 0)
      continue;
    if (take_pixels(cairo_image_surface_create_from_png(file.c_str()), icon))
      return true;
  }
  return false;
}

bool load_app_icon(AppIcon* icon)
{
  return load_app_icon_from(program_name(), app_icon_folders(), icon) || load_builtin(icon);
}
