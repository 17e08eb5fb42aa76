// The program's pictures drawn at build time (bake_icons, from the SVG files
// in the resources) at the sizes the windows ask for at start-up.
#pragma once

namespace corvane::app::baked {

// The sizes drawn, in the order the pixels are kept.
constexpr int kSizes[] = {16, 24, 32};

extern const int kPictureCount;
// The pictures' names (the SVG files' base names), in alphabetical order.
extern const char* const kPictureNames[];
// For each size in kSizes, for each picture in kPictureNames: size x size
// premultiplied ARGB32 pixels, row by row.
extern const unsigned char kPixels[];

} // namespace corvane::app::baked
