// The colours and text size the host's pictures share, so that they read as one set.
#pragma once

#include "sim/pictures/raster.h"

namespace sim {
namespace palette {

constexpr Rgb kViewBackground{26, 30, 38};     // side view, scene
constexpr Rgb kCockpitBackground{14, 16, 22};  // cockpit view and map: the dark around the eye
constexpr Rgb kText{210, 214, 222};
constexpr Rgb kDim{120, 128, 140};
constexpr Rgb kHighlight{255, 196, 40};  // hot spots, vessel markers
constexpr int kTextScale = 2;

}  // namespace palette
}  // namespace sim
