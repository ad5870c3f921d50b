#include <Font.h>
#include <Utf8Text.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <system_error>

#include "interface/FontCairo.h"

namespace {

const float kDefaultSize = 12.0f;

void copy_name(char* to, const char* from, size_t capacity)
{
  snprintf(to, capacity, "%s", from != nullptr ? from : "");
}

bool contains_word(const char* style, const char* word)
{
  return style != nullptr && strcasestr(style, word) != nullptr;
}

// Measuring needs a cairo context but no pixels: one small surface per thread. A cairo
// context keeps its first error for good, so one that failed is replaced before the next use.
cairo_t* measuring_context()
{
  thread_local struct Context {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cairo = cairo_create(surface);
    ~Context()
    {
      cairo_destroy(cairo);
      cairo_surface_destroy(surface);
    }
  } sContext;
  if (cairo_status(sContext.cairo) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(sContext.cairo);
    sContext.cairo = cairo_create(sContext.surface);
  }
  return sContext.cairo;
}

BFont make_font(const char* family, const char* style)
{
  BFont font;
  font.SetFamilyAndStyle(family, style);
  font.SetSize(kDefaultSize);
  return font;
}

const BFont sPlainFont = make_font("DejaVu Sans", "Book");
const BFont sBoldFont = make_font("DejaVu Sans", "Bold");
const BFont sFixedFont = make_font("DejaVu Sans Mono", "Book");

}  // namespace

const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sFixedFont;

namespace {

std::once_flag sFontsOnce;
// Its destructor waits at exit for a load still running.
std::future<void> sFontsLoaded;

}  // namespace

void prepare_fonts()
{
  std::call_once(sFontsOnce, [] {
    try {
      sFontsLoaded = std::async(std::launch::async, [] {
        be_plain_font->StringWidth("0");
        be_bold_font->StringWidth("0");
      });
    } catch (const std::system_error&) {
      // No thread to spare: the first draw loads them.
    }
  });
}

void finish_preparing_fonts()
{
  // Waiting on an async future also joins its thread.
  if (sFontsLoaded.valid())
    sFontsLoaded.wait();
}

BFont::BFont()
    : fSize(kDefaultSize),
      fShear(90.0f),
      fRotation(0.0f),
      fFace(B_REGULAR_FACE),
      fSpacing(B_BITMAP_SPACING),
      fFlags(0)
{
  copy_name(fFamily, "DejaVu Sans", sizeof(fFamily));
  copy_name(fStyle, "Book", sizeof(fStyle));
}

BFont::BFont(const BFont& font) = default;

BFont::BFont(const BFont* font) : BFont()
{
  if (font != nullptr)
    *this = *font;
}

BFont& BFont::operator=(const BFont& font) = default;

bool BFont::operator==(const BFont& font) const
{
  return strcmp(fFamily, font.fFamily) == 0 && strcmp(fStyle, font.fStyle) == 0 && fSize == font.fSize &&
         fShear == font.fShear && fRotation == font.fRotation && fFace == font.fFace &&
         fSpacing == font.fSpacing && fFlags == font.fFlags;
}

status_t BFont::SetFamilyAndStyle(const char* family, const char* style)
{
  if (family != nullptr && family[0] != '\0')
    copy_name(fFamily, family, sizeof(fFamily));
  if (style != nullptr && style[0] != '\0')
    copy_name(fStyle, style, sizeof(fStyle));
  FaceFromStyle();
  return B_OK;
}

void BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
  if (family != nullptr)
    copy_name(*family, fFamily, sizeof(font_family));
  if (style != nullptr)
    copy_name(*style, fStyle, sizeof(font_style));
}

status_t BFont::SetFamilyAndFace(const char* family, uint16 face)
{
  if (family != nullptr && family[0] != '\0')
    copy_name(fFamily, family, sizeof(fFamily));
  SetFace(face);
  return B_OK;
}

void BFont::SetSize(float size)
{
  fSize = size > 0 ? size : kDefaultSize;
}

void BFont::SetFace(uint16 face)
{
  fFace = face != 0 ? face : uint16(B_REGULAR_FACE);
  StyleFromFace();
}

bool BFont::IsFixed() const
{
  return fSpacing == B_FIXED_SPACING || contains_word(fFamily, "Mono");
}

void BFont::StyleFromFace()
{
  bool bold = (fFace & (B_BOLD_FACE | B_HEAVY_FACE)) != 0;
  bool italic = (fFace & B_ITALIC_FACE) != 0;
  const char* style = bold ? (italic ? "Bold Oblique" : "Bold") : (italic ? "Oblique" : "Book");
  copy_name(fStyle, style, sizeof(fStyle));
}

void BFont::FaceFromStyle()
{
  uint16 face = 0;
  if (contains_word(fStyle, "Bold"))
    face |= B_BOLD_FACE;
  if (contains_word(fStyle, "Oblique") || contains_word(fStyle, "Italic"))
    face |= B_ITALIC_FACE;
  if (contains_word(fStyle, "Light"))
    face |= B_LIGHT_FACE;
  if (contains_word(fStyle, "Condensed"))
    face |= B_CONDENSED_FACE;
  fFace = face != 0 ? face : uint16(B_REGULAR_FACE);
}

float BFont::StringWidth(const char* string) const
{
  return string != nullptr ? StringWidth(string, int32(strlen(string))) : 0.0f;
}

float BFont::StringWidth(const char* string, int32 length) const
{
  if (string == nullptr || length <= 0)
    return 0.0f;
  std::string text = ValidUtf8(string, strnlen(string, size_t(length)));
  cairo_t* cr = measuring_context();
  apply_font(cr, *this);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return float(extents.x_advance);
}

void BFont::GetStringWidths(const char* strings[], const int32 lengths[], int32 count, float widths[]) const
{
  for (int32 i = 0; i < count; i++) widths[i] = StringWidth(strings[i], lengths[i]);
}

void BFont::GetHeight(font_height* height) const
{
  if (height == nullptr)
    return;
  cairo_t* cr = measuring_context();
  apply_font(cr, *this);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  height->ascent = float(extents.ascent);
  height->descent = float(extents.descent);
  float leading = float(extents.height - extents.ascent - extents.descent);
  height->leading = leading > 0 ? leading : 0.0f;
}

void BFont::SetFrom(const BFont& other, uint32 mask)
{
  if ((mask & B_FONT_FAMILY_AND_STYLE) != 0) {
    copy_name(fFamily, other.fFamily, sizeof(fFamily));
    copy_name(fStyle, other.fStyle, sizeof(fStyle));
    fFace = other.fFace;
  }
  if ((mask & B_FONT_SIZE) != 0)
    fSize = other.fSize;
  if ((mask & B_FONT_SHEAR) != 0)
    fShear = other.fShear;
  if ((mask & B_FONT_ROTATION) != 0)
    fRotation = other.fRotation;
  if ((mask & B_FONT_SPACING) != 0)
    fSpacing = other.fSpacing;
  if ((mask & B_FONT_FACE) != 0 && (mask & B_FONT_FAMILY_AND_STYLE) == 0)
    SetFace(other.fFace);
  if ((mask & B_FONT_FLAGS) != 0)
    fFlags = other.fFlags;
}

void BFont::PrintToStream() const
{
  printf("BFont(\"%s\" \"%s\", %.1f px, face 0x%x)\n", fFamily, fStyle, fSize, fFace);
}

void apply_font(cairo_t* cr, const BFont& font)
{
  cairo_font_slant_t slant = font.IsItalic() ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL;
  cairo_font_weight_t weight = font.IsBold() ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
  cairo_select_font_face(cr, font.Family(), slant, weight);
  cairo_set_font_size(cr, font.Size());
  // Metrics must not depend on the target, so measuring and drawing agree to the pixel.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}
