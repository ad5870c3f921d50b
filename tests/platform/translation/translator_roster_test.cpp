/*
 * Runs BTranslatorRoster::Translate from bitmap streams to PNG, JPEG and GIF and decodes the
 * results to compare them with the source picture. The source is held both as plain pixels and as
 * a stream, so each test has the expected values at hand. The later tests turn to failure: unknown
 * types, sources that are no bitmap stream, and destinations that refuse some or all of the data
 * must come back as error statuses. A source that is translated again after output has begun is
 * rewound first.
 */
#include <File.h>
#include <TranslatorRoster.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "ImageDecode.h"
#include "TestHome.h"
#include "TestPictures.h"

namespace {

using platform::RgbaImage;

struct Picture {
  RgbaImage image;
  BMallocIO stream;

  explicit Picture(RgbaImage picture, color_space space = B_RGB32) : image(std::move(picture))
  {
    // Writes from the member, because the parameter has already been moved from.
    pictures::WriteStream(image, space, 0, &stream);
  }
};

// The colour at the middle of each block of pictures::Blocks, and of the ramp's ends.
std::vector<std::pair<int32, int32>> BlockCentres(int32 w, int32 h)
{
  // For 226 by 171 the centres are 56, 42 and 169, 42 above 56, 128 and 169, 128, all by integer
  // division.
  return {{w / 4, h / 4}, {w * 3 / 4, h / 4}, {w / 4, h * 3 / 4}, {w * 3 / 4, h * 3 / 4}, {2, 2}};
}

const uint8* PixelAt(const RgbaImage& image, int32 x, int32 y)
{
  return image.Row(y) + size_t(x) * 4;
}

struct FormatCase {
  const char* label;
  uint32 type;
  const char* mime;
  // The bytes a file of this type begins with. They are built from a literal, which ends at its
  // first zero byte, so a signature containing one would be cut short.
  std::string signature;
};

class TranslateFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(TranslateFormats, MonthSizedPictureReadsBack)
{
  const FormatCase& c = GetParam();
  Picture picture(pictures::Blocks(226, 171));
  BMallocIO out;
  ASSERT_EQ(BTranslatorRoster::Default()->Translate(&picture.stream, nullptr, nullptr, &out, c.type), B_OK);
  std::string bytes = pictures::Contents(out);
  ASSERT_EQ(bytes.substr(0, c.signature.size()), c.signature);
  EXPECT_STREQ(BTranslatorRoster::MimeTypeFor(c.type), c.mime);

  RgbaImage back;
  std::string why;
  // The cases spell their types as four-character constants while the branches use the B_ names.
  // Both must have the same value, or a file would go to the wrong decoder.
  if (c.type == B_PNG_FORMAT) {
    ASSERT_TRUE(DecodePng(bytes, &back, &why)) << why;
  } else if (c.type == B_JPEG_FORMAT) {
    ASSERT_TRUE(DecodeJpeg(bytes, &back, &why)) << why;
  } else {
    DecodedGif gif;
    ASSERT_TRUE(DecodeGif(bytes, &gif, &why)) << why;
    EXPECT_EQ(gif.transparentIndex, -1) << "an opaque picture has no see-through entry";
    back = gif.image;
  }
  ASSERT_EQ(back.width, 226);
  ASSERT_EQ(back.height, 171);
  if (c.type == B_JPEG_FORMAT) {
    // The mean bounds the loss over the whole picture; the block centres are then held to 8 per
    // channel, away from the edges where JPEG errors gather.
    EXPECT_LT(pictures::MeanChannelDifference(back, picture.image), 3.0);
    for (auto [x, y] : BlockCentres(226, 171)) {
      for (int ch = 0; ch < 3; ch++)
        EXPECT_NEAR(PixelAt(back, x, y)[ch], PixelAt(picture.image, x, y)[ch], 8) << x << "," << y;
    }
  } else {
    // PNG loses nothing; the picture has fewer than 256 colours, so neither does GIF.
    EXPECT_EQ(back.pixels, picture.image.pixels);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, TranslateFormats,
                         testing::Values(FormatCase{"Png", 'PNG ', "image/png", "\x89PNG\r\n\x1a\n"},
                                         FormatCase{"Jpeg", 'JPEG', "image/jpeg", "\xff\xd8\xff"},
                                         FormatCase{"Gif", 'GIF ', "image/gif", "GIF89a"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Clears the left half and gives the right half an alpha of 128 + y, which differs from row to row
// but stays on the opaque side. The height must not exceed 128, or the uint8 would wrap to 0. The
// colour bytes under clear pixels are kept.
RgbaImage HalfClear(RgbaImage image)
{
  image.hasAlpha = true;
  for (int32 y = 0; y < image.height; y++) {
    for (int32 x = 0; x < image.width; x++)
      image.Row(y)[x * 4 + 3] = x < image.width / 2 ? 0 : uint8(128 + y);
  }
  return image;
}

TEST(Translate, PngKeepsAlphaExactly)
{
  Picture picture(HalfClear(pictures::Gradient(60, 40)), B_RGBA32);
  BMallocIO out;
  ASSERT_EQ(BTranslatorRoster::Default()->Translate(&picture.stream, nullptr, nullptr, &out, B_PNG_FORMAT),
            B_OK);
  RgbaImage back;
  std::string why;
  ASSERT_TRUE(DecodePng(pictures::Contents(out), &back, &why)) << why;
  // Compares the colours under fully clear pixels too, so an encoder that blanked or premultiplied
  // them would fail.
  EXPECT_EQ(back.pixels, picture.image.pixels);
}

TEST(Translate, GifMarksClearPixelsTransparent)
{
  Picture picture(HalfClear(pictures::Gradient(60, 40)), B_RGBA32);
  BMallocIO out;
  ASSERT_EQ(BTranslatorRoster::Default()->Translate(&picture.stream, nullptr, nullptr, &out, B_GIF_FORMAT),
            B_OK);
  DecodedGif gif;
  std::string why;
  ASSERT_TRUE(DecodeGif(pictures::Contents(out), &gif, &why)) << why;
  ASSERT_GE(gif.transparentIndex, 0);
  EXPECT_LE(gif.colorTableSize, 256);
  for (int32 y = 0; y < 40; y++) {
    for (int32 x = 0; x < 60; x++) {
      const uint8* p = PixelAt(gif.image, x, y);
      ASSERT_EQ(p[3] == 0, x < 30) << x << "," << y;
      // Clear pixels all share one palette entry and have lost their own colours, so just the
      // right half is compared.
      if (x >= 30) {
        for (int ch = 0; ch < 3; ch++)
          ASSERT_NEAR(p[ch], PixelAt(picture.image, x, y)[ch], 16) << x << "," << y;
      }
    }
  }
}

TEST(Translate, WritesIntoAFile)
{
  TestHome home;
  std::string path = home.Path() + "/Almer201003.png";
  Picture picture(pictures::Blocks(226, 171));
  {
    BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    ASSERT_EQ(BTranslatorRoster::Default()->Translate(&picture.stream, nullptr, nullptr, &file, B_PNG_FORMAT),
              B_OK);
  }
  RgbaImage back;
  std::string why;
  ASSERT_TRUE(DecodePng(home.ReadFile("Almer201003.png"), &back, &why)) << why;
  EXPECT_EQ(back.pixels, picture.image.pixels);
}

TEST(Translate, OtherTypesAndSourcesHaveNoTranslator)
{
  Picture picture(pictures::Blocks(10, 10));
  BMallocIO out;
  for (uint32 type : {uint32('BMP '), uint32(B_TRANSLATOR_BITMAP), uint32(0)}) {
    EXPECT_EQ(BTranslatorRoster::Default()->Translate(&picture.stream, nullptr, nullptr, &out, type),
              B_NO_TRANSLATOR);
    EXPECT_EQ(BTranslatorRoster::MimeTypeFor(type), nullptr);
  }
  // The refused translations must not have written even a first byte.
  EXPECT_EQ(out.BufferLength(), 0u);

  BMallocIO png;
  ASSERT_EQ(BTranslatorRoster::Default()->Translate(&picture.stream, nullptr, nullptr, &png, B_PNG_FORMAT),
            B_OK);
  // Back to the start, so that the roster meets the PNG signature and is not refused merely for
  // finding the end of the data.
  png.Seek(0, SEEK_SET);
  EXPECT_EQ(BTranslatorRoster::Default()->Translate(&png, nullptr, nullptr, &out, B_GIF_FORMAT),
            B_NO_TRANSLATOR)
      << "a PNG file is not a bitmap stream";
  EXPECT_EQ(BTranslatorRoster::Default()->Translate(nullptr, nullptr, nullptr, &out, B_PNG_FORMAT),
            B_BAD_VALUE);
}

class TranslateRefused : public testing::TestWithParam<uint32> {};

TEST_P(TranslateRefused, DestinationErrorsComeBack)
{
  Picture picture(pictures::Gradient(120, 90));
  static const char readOnly[16] = {};
  // The const void* constructor makes a BMemoryIO that rejects writes.
  BMemoryIO constant(static_cast<const void*>(readOnly), sizeof readOnly);
  EXPECT_EQ(BTranslatorRoster::Default()->Translate(&picture.stream, nullptr, nullptr, &constant, GetParam()),
            B_NOT_ALLOWED);

  // The attempt before may have read from the source, so it starts again from the header.
  picture.stream.Seek(0, SEEK_SET);
  char small[64];
  BMemoryIO full(small, sizeof small);  // takes the first bytes, then no more
  EXPECT_EQ(BTranslatorRoster::Default()->Translate(&picture.stream, nullptr, nullptr, &full, GetParam()),
            B_IO_ERROR);

  TestHome home;
  std::string path = home.WriteFile("existing", "");
  BFile file(path.c_str(), B_READ_ONLY);
  ASSERT_EQ(file.InitCheck(), B_OK);
  picture.stream.Seek(0, SEEK_SET);
  // Any negative status will do here; what matters as well is that the existing file stays empty.
  EXPECT_LT(BTranslatorRoster::Default()->Translate(&picture.stream, nullptr, nullptr, &file, GetParam()), 0);
  EXPECT_EQ(home.ReadFile("existing"), "");
}

INSTANTIATE_TEST_SUITE_P(Types, TranslateRefused, testing::Values(B_PNG_FORMAT, B_JPEG_FORMAT, B_GIF_FORMAT));

// Runs body as an ordinary user (a forked child drops root, which no folder mode stops) and
// hands back the statuses it produced.
std::array<status_t, 2> AsOrdinaryUser(const std::function<std::array<status_t, 2>()>& body)
{
  if (geteuid() != 0)
    return body();
  int fds[2];
  if (pipe(fds) != 0)
    return {B_ERROR, B_ERROR};
  pid_t child = fork();
  if (child == 0) {
    // Each side closes the pipe end it does not use. In the parent this matters most: while it
    // held the write end, its read would never see the end of the data if the child died silently.
    close(fds[0]);
    std::array<status_t, 2> result = {B_ERROR, B_ERROR};
    // The group has to go first, since after setuid the process no longer has the right to change
    // it. If either call fails, body is not run and the B_ERROR values are sent.
    if (setgid(65534) == 0 && setuid(65534) == 0)
      result = body();
    ssize_t written = write(fds[1], result.data(), sizeof result);
    // Leaves without unwinding or exit handlers, so the child neither destroys the parent's test
    // objects nor reports test results of its own.
    _exit(written == sizeof result ? 0 : 1);
  }
  close(fds[1]);
  std::array<status_t, 2> result = {B_ERROR, B_ERROR};
  ssize_t got = read(fds[0], result.data(), sizeof result);
  close(fds[0]);
  int wstatus = 0;
  waitpid(child, &wstatus, 0);
  // A short or failed read means the child did not deliver both statuses, so neither is passed on.
  return got == sizeof result ? result : std::array<status_t, 2>{B_ERROR, B_ERROR};
}

TEST(Translate, FolderWithoutPermissionReportsAnError)
{
  TestHome home;
  std::string folder = home.Path() + "/locked";
  ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
  // Others must be able to pass through the home folder; otherwise the open would fail there and
  // not at the locked folder.
  chmod(home.Path().c_str(), 0755);
  std::string path = folder + "/Almer201003.png";
  auto [opened, translated] = AsOrdinaryUser([&] {
    Picture picture(pictures::Blocks(20, 10));
    BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
    return std::array<status_t, 2>{
        file.InitCheck(),
        BTranslatorRoster::Default()->Translate(&picture.stream, nullptr, nullptr, &file, B_PNG_FORMAT)};
  });
  // The exact status also proves that the body ran: the fallback of AsOrdinaryUser is B_ERROR.
  EXPECT_EQ(opened, B_PERMISSION_DENIED);
  EXPECT_LT(translated, 0);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

}  // namespace
