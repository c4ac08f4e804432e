// The pictures a run writes with --png: the focus vessel's painted panel and label textures, its
// cockpit as the pilot sees it and a map of its click areas, both from the eye point; a side view of
// every vessel and the scene of them all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

class Simulation;

// Writes DIR/NAME-tex5.png, NAME-tex6.png, NAME-cockpit.png and NAME-vc.png for the focus vessel,
// NAME-side.png for every vessel (or the first side_views of them) and scene.png, the cockpit repainted
// first; the paths written are added to files. False with a message.
bool WritePngOutputs(Simulation& simulation, const std::string& dir, std::vector<std::string>* files,
                     std::string* error, std::size_t side_views = static_cast<std::size_t>(-1));

}  // namespace sim
