// The pictures a run writes with --png: the focus vessel's painted panel and label textures, a map of
// its cockpit's click areas seen from the eye point, and a side view of every vessel.
#pragma once

#include <string>
#include <vector>

namespace sim {

class Simulation;

// Writes DIR/NAME-tex5.png, NAME-tex6.png and NAME-vc.png for the focus vessel and NAME-side.png for
// every vessel; the paths written are added to files. False with a message.
bool WritePngOutputs(Simulation& simulation, const std::string& dir, std::vector<std::string>* files,
                     std::string* error);

}  // namespace sim
