// The program's own pictures, kept in its resources.
#pragma once

#include <QIcon>

namespace corvane::app {

// ":/icons/<name>.svg"; an empty icon for an unknown name. At the sizes drawn
// at build time (app/bakedicons.h) the icon gives those pixels and the SVG
// file is not read; other sizes are drawn from the SVG file when first asked
// for.
QIcon Icon(const char* name);

// The picture drawn at build time for `name` at size x size device pixels;
// a null image when there is none. For tests.
QImage BakedPicture(const char* name, int size);

} // namespace corvane::app
