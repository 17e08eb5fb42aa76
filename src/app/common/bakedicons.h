// The program's pictures drawn at build time (bake_icons, from the SVG files
// in the resources) at the sizes the windows ask for at start-up.
#pragma once

namespace corvane::app::baked {

struct Picture {
    const char* name; // the SVG file's base name
    int size; // size x size pixels
    unsigned offset; // of the first pixel in kPixels
};

extern const int kPictureCount;
// Sorted by name, then size.
extern const Picture kPictures[];
// Premultiplied ARGB32 pixels, row by row, each picture at its offset.
extern const unsigned char kPixels[];

} // namespace corvane::app::baked
