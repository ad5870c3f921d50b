#pragma once

#include <SupportDefs.h>

#define B_FONT_FAMILY_LENGTH 63
#define B_FONT_STYLE_LENGTH 63
typedef char font_family[B_FONT_FAMILY_LENGTH + 1];
typedef char font_style[B_FONT_STYLE_LENGTH + 1];

// Which properties SetFont() takes over.
enum {
  B_FONT_FAMILY_AND_STYLE = 0x00000001,
  B_FONT_SIZE = 0x00000002,
  B_FONT_SHEAR = 0x00000004,
  B_FONT_ROTATION = 0x00000008,
  B_FONT_SPACING = 0x00000010,
  B_FONT_ENCODING = 0x00000020,
  B_FONT_FACE = 0x00000040,
  B_FONT_FLAGS = 0x00000080,
  B_FONT_FALSE_BOLD_WIDTH = 0x00000100,
  B_FONT_ALL = 0x000001ff,
};

// Face bits.
enum {
  B_ITALIC_FACE = 0x0001,
  B_UNDERSCORE_FACE = 0x0002,
  B_NEGATIVE_FACE = 0x0004,
  B_OUTLINED_FACE = 0x0008,
  B_STRIKEOUT_FACE = 0x0010,
  B_BOLD_FACE = 0x0020,
  B_REGULAR_FACE = 0x0040,
  B_CONDENSED_FACE = 0x0080,
  B_LIGHT_FACE = 0x0100,
  B_HEAVY_FACE = 0x0200,
};

enum {
  B_CHAR_SPACING = 0,
  B_STRING_SPACING = 1,
  B_BITMAP_SPACING = 2,
  B_FIXED_SPACING = 3,
};

struct font_height {
  float ascent;
  float descent;
  float leading;
};

// A font: family and style (found through fontconfig), size in pixels, face bits. Metrics come
// from cairo's font extents, so layout follows the glyphs that are drawn.
class BFont {
 public:
  BFont();
  BFont(const BFont& font);
  BFont(const BFont* font);
  BFont& operator=(const BFont& font);
  bool operator==(const BFont& font) const;
  bool operator!=(const BFont& font) const { return !(*this == font); }

  status_t SetFamilyAndStyle(const char* family, const char* style);
  void GetFamilyAndStyle(font_family* family, font_style* style) const;
  const char* Family() const { return fFamily; }
  const char* Style() const { return fStyle; }
  status_t SetFamilyAndFace(const char* family, uint16 face);

  void SetSize(float size);
  float Size() const { return fSize; }
  void SetFace(uint16 face);  // adjusts the style to match
  uint16 Face() const { return fFace; }
  void SetShear(float shear) { fShear = shear; }
  float Shear() const { return fShear; }
  void SetRotation(float rotation) { fRotation = rotation; }
  float Rotation() const { return fRotation; }
  void SetSpacing(uint8 spacing) { fSpacing = spacing; }
  uint8 Spacing() const { return fSpacing; }
  void SetFlags(uint32 flags) { fFlags = flags; }
  uint32 Flags() const { return fFlags; }
  bool IsFixed() const;
  bool IsBold() const { return (fFace & (B_BOLD_FACE | B_HEAVY_FACE)) != 0; }
  bool IsItalic() const { return (fFace & B_ITALIC_FACE) != 0; }

  float StringWidth(const char* string) const;
  float StringWidth(const char* string, int32 length) const;
  void GetStringWidths(const char* strings[], const int32 lengths[], int32 count, float widths[]) const;
  void GetHeight(font_height* height) const;

  // Copies the properties named by the mask from the other font.
  void SetFrom(const BFont& other, uint32 mask);
  void PrintToStream() const;

 private:
  void StyleFromFace();
  void FaceFromStyle();

  font_family fFamily;
  font_style fStyle;
  float fSize;
  float fShear;
  float fRotation;
  uint16 fFace;
  uint8 fSpacing;
  uint32 fFlags;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;
