#pragma once

#include <String.h>

class BBitmap;

// Month pictures for the HTML calendar: a month grid rendered offscreen and saved as an image
// in the export folder ("people/AlmerCal" in the home folder).

// The export folder, and the picture file of a month in it ("Almer201003.png").
BString ExportFolderPath();
BString MonthImagePath(long year, long month);
// The name a page refers to a month's picture by.
BString MonthImageName(long year, long month);

// Renders one month without selection and today mark and saves it as PNG; the third argument
// has no effect.
void ImageFromMon(long year, long month, int);

// Writes the bitmap as PNG, GIF or JPEG by the file name (".jpg" before ".gif" before ".png",
// PNG when none). 0 once the file is open, even if the translation failed (traced); -1 without
// a bitmap or when the file cannot be made. The bitmap stays the caller's.
int LocalImageSave(const char* path, BBitmap* bitmap);

// The translator type LocalImageSave picks for a file name.
uint32 ImageTypeForName(const char* path);
