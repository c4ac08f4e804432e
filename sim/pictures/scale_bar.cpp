/*
 * Picks a round length that fits a pixel limit and draws it as a ticked bar, its label centred on
 * the bar's height.
 */
#include "sim/pictures/scale_bar.h"

#include <cstdio>

#include "sim/pictures/palette.h"

namespace sim {

namespace {
using palette::kTextScale;
}

// Keeps the last step that fits: at 40 pixels a metre and limit 250, 5 m (200) fits and 10 m does
// not. If none fits, 1 mm is returned regardless.
double ScaleBarLength(double scale, double limit) {
  double length = 1e-3;
  for (double decade = 1e-3; decade < 1e6; decade *= 10) {
    for (double step : {1.0, 2.0, 5.0}) {
      if (decade * step * scale <= limit) length = decade * step;
    }
  }
  return length;
}

std::string LengthText(double metres) {
  char text[32];
  if (metres >= 1) {
    std::snprintf(text, sizeof text, "%g M", metres);
  } else {
    std::snprintf(text, sizeof text, "%g CM", metres * 100);
  }
  return text;
}

void DrawScaleBar(Raster& raster, double x, double y, double metres, double scale, Rgb colour) {
  const double px = metres * scale;
  raster.Line(x, y, x + px, y, 2, colour);
  raster.Line(x, y - 5, x, y + 5, 2, colour);
  raster.Line(x + px, y - 5, x + px, y + 5, 2, colour);
  raster.Text(x + px + 10, y - Raster::TextHeight(kTextScale) / 2, LengthText(metres), kTextScale, colour);
}

}  // namespace sim
