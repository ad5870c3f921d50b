#pragma once

#include <string>

#include "translation/RgbaImage.h"

// Decoders for checking what the writers made, on the same libraries; each answers false (and
// leaves a reason in *why) when the bytes are not a valid file of its format.
struct DecodedGif {
  platform::RgbaImage image;  // transparent pixels have alpha 0
  int colorTableSize = 0;
  int transparentIndex = -1;
};

bool DecodePng(const std::string& bytes, platform::RgbaImage* image, std::string* why);
bool DecodeJpeg(const std::string& bytes, platform::RgbaImage* image, std::string* why);
bool DecodeGif(const std::string& bytes, DecodedGif* gif, std::string* why);
