// The program's own pictures, kept in its resources.
#pragma once

#include <QIcon>

namespace corvane::app {

// ":/icons/<name>.svg"; an empty icon for an unknown name. At the sizes drawn
// at build time (app/common/bakedicons.h) the icon gives those pixels and the SVG
// file is not read; other sizes are drawn from the SVG file when first asked
// for.
QIcon Icon(const char* name);

// The disabled look of a picture: grey, light and half transparent, so
// that a disabled button is told from an enabled one at a glance (the
// enabled pictures carry colour). Icon() gives it in the disabled mode.
QPixmap FadedPixmap(const QPixmap& normal);

// The background picture of the bars, ":/panels/panel<style>.svg" (style 1
// to 6), drawn the same way; an empty icon for another style.
QIcon PanelIcon(int style);

// The picture drawn at build time for `name` (the SVG file's base name) at
// size x size device pixels; a null image when there is none. For tests.
QImage BakedPicture(const char* name, int size);

} // namespace corvane::app

namespace corvane::app {

// Installs the application's style: the platform's own, except that the
// arrows of the tool bars' overflow buttons are read when first drawn
// rather than when each bar is made (reading them loads every image format
// plugin, which a start without overflowing bars never needs).
void InstallAppStyle();

} // namespace corvane::app
