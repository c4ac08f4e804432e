// The virtual cockpit as a vessel declares it: HUD, displays, click areas with spherical hot spots,
// and texture areas painted on mesh textures.
#pragma once

#include <map>
#include <vector>

#include "host/types.h"
#include "sim/world/vec.h"

namespace sim {

class Vessel;

struct ClickArea {
  int id = 0;
  int redraw = 0;
  int mouse = 0;
  bool has_hot_spot = false;
  Vec3 centre;
  double radius = 0;

  // Whether the area hears this mouse event: exactly one of the host's events (PANEL_MOUSE_LBDOWN ..
  // PANEL_MOUSE_RBPRESSED), and one its mask holds. A click is one event; the mask's replay flag is
  // none.
  bool Takes(int event) const;
};

struct TextureArea {
  int id = 0;
  RECT rect{0, 0, 0, 0};
  int redraw = 0;
  int mouse = 0;
  int background = 0;
  SURFHANDLE surface = nullptr;
};

class Cockpit {
 public:
  // Forgets every declaration: the host does this before each clbkLoadVC.
  void Clear(Vessel* vessel, int position);

  Vessel* vessel() const { return vessel_; }
  int position() const { return position_; }

  void RegisterHud(const VCHUDSPEC& layout);
  void RegisterMfd(int mfd, const VCMFDSPEC& layout);
  void RegisterClickArea(int id, int redraw, int mouse);
  void RegisterTextureArea(int id, const RECT& rect, int redraw, int mouse, int background, SURFHANDLE surface);
  void SetNeighbours(int left, int right, int top, int bottom);
  // False when no click area has this id.
  bool SetHotSpot(int id, Vec3 centre, double radius);

  int hud_count() const { return hud_count_; }
  const VCHUDSPEC& hud() const { return hud_; }
  const std::map<int, VCMFDSPEC>& mfds() const { return mfds_; }
  const std::vector<ClickArea>& click_areas() const { return click_areas_; }
  const std::vector<TextureArea>& texture_areas() const { return texture_areas_; }
  const int* neighbours() const { return neighbours_; }
  const ClickArea* FindClickArea(int id) const;

 private:
  Vessel* vessel_ = nullptr;
  int position_ = -1;
  int hud_count_ = 0;
  VCHUDSPEC hud_{};
  std::map<int, VCMFDSPEC> mfds_;
  std::vector<ClickArea> click_areas_;
  std::vector<TextureArea> texture_areas_;
  int neighbours_[4] = {-1, -1, -1, -1};
};

}  // namespace sim
