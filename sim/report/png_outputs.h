// The pictures a run writes at its end (--png, --report): the focus vessel's painted panel and label
// textures, its cockpit as the pilot sees it and a map of its click areas, both from the eye point; a side
// view of every vessel and the scene of them all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sim/report/picture.h"

namespace sim {

class Simulation;

// Renders each picture once and writes it into every folder of dirs (made first): DIR/NAME-tex5.png,
// NAME-tex6.png, NAME-cockpit.png and NAME-vc.png for the focus vessel, NAME-side.png for every vessel
// and scene.png. The cockpit must have been painted just before. The paths written are added to files;
// the pictures the report shows (the cockpit, the scene, the side views of the first `side_views_kept`
// vessels and the click map) are added to kept with their bytes. Side views are written for the first
// side_views_written vessels only. False with a message.
bool WritePngOutputs(const Simulation& simulation, const std::vector<std::string>& dirs, std::size_t side_views_kept,
                     std::vector<Picture>* kept, std::vector<std::string>* files, std::string* error,
                     std::size_t side_views_written = static_cast<std::size_t>(-1));

}  // namespace sim
