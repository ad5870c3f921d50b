// The window icon's search: the first readable PNG of the program's name in the folders, in
// order, with plain (not premultiplied) colours; and the folders a process searches.
#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "TestHome.h"
#include "display/AppIcon.h"

namespace {

// A width x height PNG, every pixel the given colour (0xAARRGGBB, written premultiplied as
// cairo keeps it).
void WritePNG(const std::string& path, int width, int height, uint32 argb)
{
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  double a = (argb >> 24) / 255.0;
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0,
                        (argb & 0xff) / 255.0, a);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
}

struct IconCase {
  const char* what;
  const char* firstFile;  // what the first folder holds as calvoria.png: "png", "junk" or ""
  bool secondHasPNG;
  bool found;
  int32 width;  // the first folder's PNG is 4 wide, the second's 6
};

class AppIconSearch : public ::testing::TestWithParam<IconCase> {};

TEST_P(AppIconSearch, TakesTheFirstReadablePNG)
{
  const IconCase& row = GetParam();
  TestHome home;
  std::string first = home.Path() + "/a", second = home.Path() + "/b";
  std::string kind = row.firstFile;
  if (kind == "png")
    WritePNG(first + "/calvoria.png", 4, 3, 0xff102030);
  else if (kind == "junk")
    home.WriteFile("a/calvoria.png", "not a picture");
  if (row.secondHasPNG)
    WritePNG(second + "/calvoria.png", 6, 5, 0xff405060);
  AppIcon icon;
  EXPECT_EQ(load_app_icon_from("calvoria", {first, second}, &icon), row.found) << row.what;
  if (row.found) {
    EXPECT_EQ(icon.width, row.width) << row.what;
    ASSERT_EQ(icon.argb.size(), size_t(icon.width) * size_t(icon.height)) << row.what;
    // Opaque pictures come back opaque, whatever cairo kept in the unused byte.
    EXPECT_EQ(icon.argb[0], row.width == 4 ? 0xff102030u : 0xff405060u) << row.what;
  }
}

std::string CaseName(const ::testing::TestParamInfo<IconCase>& info)
{
  std::string name;
  for (const char* c = info.param.what; *c != '\0'; c++)
    name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, AppIconSearch,
    ::testing::Values(IconCase{"only the second folder has it", "", true, true, 6},
                      IconCase{"the first folder wins", "png", true, true, 4},
                      IconCase{"an unreadable file is passed over", "junk", true, true, 6},
                      IconCase{"a broken file alone is no icon", "junk", false, false, 0},
                      IconCase{"none anywhere", "", false, false, 0}),
    CaseName);

TEST(AppIcon, ColoursArePlainAndNamesStayInTheFolder)
{
  TestHome home;
  WritePNG(home.Path() + "/i/calvoria.png", 2, 2, 0x80ff0000);  // half-transparent red
  AppIcon icon;
  ASSERT_TRUE(load_app_icon_from("calvoria", {home.Path() + "/i"}, &icon));
  uint32 pixel = icon.argb[0];
  EXPECT_EQ(pixel >> 24, 0x80u);
  EXPECT_NEAR(double((pixel >> 16) & 0xff), 255.0, 2.0) << "red came back premultiplied";
  EXPECT_EQ(pixel & 0xffff, 0u);

  home.WriteFile("i/sub/x.png", "");
  EXPECT_FALSE(load_app_icon_from("sub/x", {home.Path() + "/i"}, &icon));
  EXPECT_FALSE(load_app_icon_from("", {home.Path() + "/i"}, &icon));
}

TEST(AppIcon, FoldersFollowTheDesktopsDataFolders)
{
  TestHome home;  // restores XDG_DATA_HOME
  const char* saved = getenv("XDG_DATA_DIRS");
  std::string kept = saved != nullptr ? saved : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  setenv("XDG_DATA_DIRS", "/one:relative/dir::/two", 1);
  std::vector<std::string> folders = app_icon_folders();
  if (saved != nullptr)
    setenv("XDG_DATA_DIRS", kept.c_str(), 1);
  else
    unsetenv("XDG_DATA_DIRS");
  const std::string theme = "/icons/hicolor/48x48/apps";
  // First the prefix of the running program (<prefix>/bin/program -> <prefix>/share).
  ASSERT_EQ(folders.size(), 4u);
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(folders[0], std::filesystem::path(exe).parent_path().parent_path().string() + "/share" + theme);
  EXPECT_EQ(folders[1], "/data/home" + theme);
  EXPECT_EQ(folders[2], "/one" + theme);
  EXPECT_EQ(folders[3], "/two" + theme);
}

}  // namespace
