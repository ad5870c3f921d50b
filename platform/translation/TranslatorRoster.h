#pragma once

#include <DataIO.h>
#include <SupportDefs.h>
#include <TranslatorFormats.h>

class BMessage;

struct translator_info {
  uint32 type;
  int32 translator;
  uint32 group;
  float quality;
  float capability;
  char name[251];
  char MIME[251];
};

// Turns a bitmap stream into PNG (libpng), JPEG (libjpeg-turbo) or GIF (giflib, with a palette
// of at most 256 colours: exact when the picture has no more, else by median cut).
class BTranslatorRoster {
 public:
  static BTranslatorRoster* Default();

  // Reads a B_TRANSLATOR_BITMAP stream from source (at its position) and writes it to
  // destination as wantOutType. info, ioExtension and the hints may be null and are not needed.
  // B_NO_TRANSLATOR for another source or output type, B_BAD_DATA for a damaged stream, the
  // destination's own error when writing fails.
  status_t Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
                     BPositionIO* destination, uint32 wantOutType, uint32 hintType = 0,
                     const char* hintMIME = nullptr);

  // The MIME type written for an output type ("image/png" ...), nullptr for others.
  static const char* MimeTypeFor(uint32 type);

 private:
  BTranslatorRoster() = default;
};
