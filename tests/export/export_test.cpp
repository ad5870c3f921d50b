#include <Bitmap.h>
#include <TranslatorFormats.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HtmlCalendar.h"
#include "ImageExport.h"
#include "KZLabel.h"
#include "Labels.h"
#include "Prefs.h"
#include "STMarkups.h"
#include "TestHome.h"

namespace {

std::vector<std::string> Lines(const std::string& path)
{
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

long Count(const std::vector<std::string>& lines, const std::string& needle)
{
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

bool Exists(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Width and height from a PNG file's header.
bool PngSize(const std::string& path, uint32_t* width, uint32_t* height)
{
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24];
  if (!in.read(reinterpret_cast<char*>(head), sizeof(head)))
    return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature, kSignature + 8, head))
    return false;
  *width = uint32_t(head[16]) << 24 | head[17] << 16 | head[18] << 8 | head[19];
  *height = uint32_t(head[20]) << 24 | head[21] << 16 | head[22] << 8 | head[23];
  return true;
}

// The pixels of a PNG file as RGBA, row by row; empty when it cannot be read.
std::vector<uint8_t> PngPixels(const std::string& path, uint32_t* width, uint32_t* height)
{
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  *width = image.width;
  *height = image.height;
  return pixels;
}

// A private home with a mark-day file, the layout setting, and a stand-in for xdg-open that
// writes the arguments it got, one per line, beside the home.
class Export : public ::testing::Test {
 protected:
  explicit Export(const std::string& parent = "") : fHome(parent.empty() ? BuildPath("tests/export") : parent)
  {
  }

  void SetUp() override
  {
    fHome.WriteFile("people/MarkDays",
                    "[HD][2010/05/03][Feast <&> Fun][deDE]\n"
                    "[HD][ever/05/20][Birthday][user]\n"
                    "[HD][2012/02/29][Leap day][enUS]\n");
    fOpened = fHome.Path() + "/opened.txt";
    std::string bin = fHome.Path() + "/bin";
    mkdir(bin.c_str(), 0755);
    // The stand-in finds its output file beside its own folder, so the home's name needs no
    // quoting, and moves it into place whole, so the test never reads it half written.
    fHome.WriteFile(
        "bin/xdg-open",
        "#!/bin/sh\nout=\"$(dirname \"$0\")/../opened.txt\"\n"
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    fOldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + fOldPath).c_str(), 1);
    KZLabel::getKZLabel("Calvoria")->MirrorList(eLabel);
    Prefs::getSTPrefs();
    STMarkups::getSTMarkups();
  }
  void TearDown() override
  {
    STMarkups::getSTMarkups()->DeleteMe();
    Prefs::getSTPrefs()->DeleteMe();
    setenv("PATH", fOldPath.c_str(), 1);
  }

  void Run(long year, long month, int layout)
  {
    Prefs::getSTPrefs()->HtmModus = layout;
    export_html_calendar(year, month);
  }
  std::string Folder() const { return fHome.Path() + "/people/AlmerCal"; }
  std::string Opened()
  {
    WaitFor([&] { return Exists(fOpened); });
    std::ifstream in(fOpened);
    std::string line;
    std::getline(in, line);
    return line;
  }

  TestHome fHome;
  std::string fOpened;
  std::string fOldPath;
};

}  // namespace

TEST_F(Export, MonthLayoutWritesOnePictureAndTheMonthPage)
{
  Run(2010, 5, kMonthPage);
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(PngSize(Folder() + "/Almer201005.png", &width, &height));
  EXPECT_EQ(width, 226u);
  EXPECT_EQ(height, 171u);
  EXPECT_FALSE(Exists(Folder() + "/Almer201004.png"));
  struct stat st;
  ASSERT_EQ(stat(Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  const std::string page = Folder() + "/MON201005.htm";
  std::vector<std::string> lines = Lines(page);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "<html><head>");
  EXPECT_EQ(lines[1], "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=utf-8'>");
  EXPECT_EQ(lines[2], "<TITLE>Calvoria Monat May.</TITLE>");
  EXPECT_EQ(lines[6], "<!--br><center><h1>2010</h1></center -->");
  EXPECT_EQ(lines[7], "<table width='620' border='0'>");
  EXPECT_EQ(lines[9], "<tr><td width='10%'> &#160; </td><td>");
  EXPECT_EQ(lines[12], "<IMG  SRC='Almer201005.png'><!-- align='left' valign='top'--><br>");
  EXPECT_EQ(lines[13], "&#160; <b>01</b> ");
  EXPECT_EQ(lines.back(), "</center></body></html>");

  EXPECT_EQ(Count(lines, "&#160; <b>"), 31);
  EXPECT_EQ(Count(lines, "<hr>") - 2, 31);  // the table's two rules besides the days
  // The second column begins right after day 13.
  auto day13 = std::find(lines.begin(), lines.end(), "&#160; <b>13</b> ");
  ASSERT_NE(day13, lines.end());
  EXPECT_EQ(*(day13 + 1), "<hr>");
  EXPECT_EQ(*(day13 + 2), "</td><td width='45%' valign='top'><font size='1'>");

  // A name with markup characters is text on the page; the font tags stay.
  EXPECT_EQ(Count(lines, "Feast &lt;&amp;&gt; Fun"), 1);
  EXPECT_EQ(Count(lines, "<font color="), 2);
  EXPECT_EQ(Opened(), page);
}

TEST_F(Export, YearPageListsEveryDayTwoMonthsARow)
{
  Run(2012, 7, kYearPage);
  for (int m = 1; m <= 12; m++) {
    char name[32];
    snprintf(name, sizeof(name), "/Almer2012%02d.png", m);
    EXPECT_TRUE(Exists(Folder() + name)) << name;
  }
  std::string text;
  {
    std::ifstream in(Folder() + "/YCAL2012.htm");
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  std::vector<std::string> lines = Lines(Folder() + "/YCAL2012.htm");
  EXPECT_EQ(Count(lines, "<table width='620' border='0'><tr>"), 6);
  EXPECT_EQ(Count(lines, "<td width='50%' valign='top'>"), 12);
  // February: 29 day lines between its picture and the next cell.
  size_t feb = text.find("Almer201202.png");
  size_t mar = text.find("Almer201203.png");
  ASSERT_NE(feb, std::string::npos);
  std::string february = text.substr(feb, mar - feb);
  size_t days = 0;
  for (size_t at = february.find("&#160; "); at != std::string::npos; at = february.find("&#160; ", at + 1))
    days++;
  EXPECT_EQ(days, 29u);
  EXPECT_NE(february.find("&#160; <b>29</b> \t<b>"), std::string::npos);
  EXPECT_NE(february.find("&#160; 28 <br><hr>"), std::string::npos);
}

TEST_F(Export, CompactYearPageListsOnlyMarkedDays)
{
  Run(2010, 1, kCompactYearPage);
  std::vector<std::string> lines = Lines(Folder() + "/CAL2010.htm");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(Count(lines, "<td width='32%' valign='top'>"), 12);
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  // 3 May (global) and the yearly birthday on 20 May; nothing for 2012's leap day.
  EXPECT_NE(all.find("&#160; <b>03</b>"), std::string::npos);
  EXPECT_NE(all.find("&#160; <b>20</b>"), std::string::npos);
  size_t dayLines = 0;
  for (size_t at = all.find("&#160; <b>"); at != std::string::npos; at = all.find("&#160; <b>", at + 1))
    dayLines++;
  EXPECT_EQ(dayLines, 2u);
}

// Today's number is red and bold on the screen; the picture shows today like any other day.
TEST_F(Export, PictureShowsNoTodayMark)
{
  STMarkups::getSTMarkups()->SetTodayKey(20100512);
  Run(2010, 5, kMonthPage);
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels = PngPixels(Folder() + "/Almer201005.png", &width, &height);
  ASSERT_FALSE(pixels.empty());
  int32_t red = 0, dark = 0;
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
    uint8_t r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    red += r > 200 && g < 120 && b < 120 ? 1 : 0;
    dark += r < 80 && g < 80 && b < 80 ? 1 : 0;
  }
  EXPECT_GT(dark, 500) << "the day numbers are drawn";
  EXPECT_EQ(red, 0) << "red pixels of a today mark";
}

TEST_F(Export, OtherLayoutWritesPicturesButNoPage)
{
  Run(2010, 5, 4);
  EXPECT_TRUE(Exists(Folder() + "/Almer201001.png"));
  EXPECT_TRUE(Exists(Folder() + "/Almer201012.png"));
  EXPECT_FALSE(Exists(Folder() + "/MON201005.htm"));
  EXPECT_FALSE(Exists(Folder() + "/YCAL2010.htm"));
  EXPECT_FALSE(Exists(Folder() + "/CAL2010.htm"));
}

// Without any xdg-open on the path a start of the file manager fails at once with a line on
// standard error, so that "nothing was opened" needs no waiting.
TEST_F(Export, OnlyALayoutWithAPageOpensTheFileManager)
{
  std::string stand_in = fHome.Path() + "/bin/xdg-open";
  ASSERT_EQ(unlink(stand_in.c_str()), 0);
  setenv("PATH", (fHome.Path() + "/bin").c_str(), 1);
  const std::string failedStart = "cannot start xdg-open";
  testing::internal::CaptureStderr();
  Run(2010, 5, 4);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find(failedStart), std::string::npos) << err;
  testing::internal::CaptureStderr();
  Run(2010, 5, kMonthPage);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(failedStart), std::string::npos) << err;
}

TEST_F(Export, UnwritableFolderFallsBackToTheRuntimeFolder)
{
  // A file where the export folder should be: nothing can be made in it, whoever runs the test.
  fHome.WriteFile("people/AlmerCal", "not a folder");
  testing::internal::CaptureStdout();
  Run(2010, 3, kMonthPage);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Err\t" + Folder() + "/Almer201003.png "), std::string::npos) << out;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr);
  EXPECT_TRUE(Exists(std::string(runtime) + "/Almer20103.png"));
  EXPECT_NE(out.find("'" + Folder() + "/MON201003.htm' OpenError!"), std::string::npos) << out;
}

TEST(ImageTypes, ChosenByTheLastKnownExtensionInTheName)
{
  struct Case {
    const char* name;
    uint32 type;
  } cases[] = {
      {"a.png", B_PNG_FORMAT},      {"a.jpg", B_JPEG_FORMAT},     {"a.gif", B_GIF_FORMAT},
      {"a.gif.jpg", B_JPEG_FORMAT}, {"a.jpg.gif", B_JPEG_FORMAT}, {"picture", B_PNG_FORMAT},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageTypeForName(c.name), c.type) << c.name;
}

TEST(ImageTypes, SaveWritesTheChosenFormatAndRefusesNoBitmap)
{
  TestHome home;
  BBitmap bitmap(BRect(0, 0, 9, 9), B_BITMAP_CLEAR_TO_WHITE, B_RGB32);
  const std::string jpg = home.Path() + "/p.gif.jpg";
  EXPECT_EQ(LocalImageSave(jpg.c_str(), &bitmap), 0);
  std::string head = home.ReadFile("p.gif.jpg").substr(0, 3);
  EXPECT_EQ(head, std::string("\xff\xd8\xff"));
  EXPECT_EQ(LocalImageSave((home.Path() + "/q.gif").c_str(), &bitmap), 0);
  EXPECT_EQ(home.ReadFile("q.gif").substr(0, 4), "GIF8");
  EXPECT_EQ(LocalImageSave((home.Path() + "/r.png").c_str(), nullptr), -1);
  EXPECT_EQ(LocalImageSave((home.Path() + "/missing/r.png").c_str(), &bitmap), -1);
}

// The page's path reaches the file manager as one argument, whatever it holds.
class ExportInOddFolder : public Export {
 protected:
  ExportInOddFolder() : Export(BuildPath("tests/export/it's a $HOME \"folder\"")) {}
};

TEST_F(ExportInOddFolder, PagePathIsOneArgumentForTheFileManager)
{
  Run(2010, 5, kMonthPage);
  EXPECT_EQ(Opened(), Folder() + "/MON201005.htm");
}

// The example mark-day file exported as a month page and a year page, copied to the build
// tree (test-output/export) for a person to open in a browser.
TEST_F(Export, ExamplePagesAreKeptForALook)
{
  std::ifstream example(SourcePath("data/examples/MarkDays"));
  ASSERT_TRUE(example.good());
  std::stringstream text;
  text << example.rdbuf();
  fHome.WriteFile("people/MarkDays", text.str());
  STMarkups::getSTMarkups()->ClearList();
  STMarkups::getSTMarkups()->LoadHolidays();
  STMarkups::getSTMarkups()->CheckHolidays();

  Run(2026, 12, kMonthPage);
  Run(2026, 12, kYearPage);
  const std::string kept = BuildPath("test-output/export");
  std::filesystem::remove_all(kept);
  std::filesystem::copy(Folder(), kept, std::filesystem::copy_options::recursive);
  EXPECT_TRUE(Exists(kept + "/MON202612.htm"));
  EXPECT_TRUE(Exists(kept + "/YCAL2026.htm"));
  EXPECT_TRUE(Exists(kept + "/Almer202612.png"));
  std::vector<std::string> lines = Lines(kept + "/MON202612.htm");
  // Christmas is a day of all four regions of the example: local enUS, global enGB, deDE, frFR.
  EXPECT_EQ(Count(lines, "Christmas Day"), 4);
}
