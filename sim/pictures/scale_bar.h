// The scale bar the host's views carry: a round length drawn to scale with its value beside it.
#pragma once

#include <string>

#include "sim/pictures/raster.h"

namespace sim {

// A round length (1, 2 or 5 times a power of ten, metres) whose bar spans at most `limit` pixels at
// `scale` pixels a metre.
double ScaleBarLength(double scale, double limit);
// "2 M", "50 CM": the length as the bar's label.
std::string LengthText(double metres);
// The bar from (x, y) to the right, end ticks and its label after it.
void DrawScaleBar(Raster& raster, double x, double y, double metres, double scale, Rgb colour);

}  // namespace sim
