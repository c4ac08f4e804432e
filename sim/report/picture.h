// A picture the run wrote, handed on typed: what it shows, of whom, and its bytes, so that the report
// takes it as it is and never looks for files by name.
#pragma once

#include <string>

namespace sim {

enum class PictureKind {
  kPanelTexture,  // NAME-tex5.png: the painted propellant readout and pump status line
  kLabelTexture,  // NAME-tex6.png: the painted label strips
  kCockpit,       // NAME-cockpit.png: the cockpit from the eye point
  kClickMap,      // NAME-vc.png: the click areas from the eye point
  kSideView,      // NAME-side.png
  kScene,         // scene.png: every vessel
  kPipeFrame,     // NAME-pipe-NNNN.png: the side view while the pipe moves
};

struct Picture {
  PictureKind kind = PictureKind::kScene;
  std::string vessel;     // empty for the scene
  std::string file_name;  // the file's name in its folder
  std::string png;        // the file's bytes
};

}  // namespace sim
