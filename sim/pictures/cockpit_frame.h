// The cockpit view in two halves, so that the costly one can run on another thread than the flight's:
// CockpitFrame::Take copies, on the flight's thread, what the picture shows (the camera, each mesh
// group's pose and cover, the textures as painted, the displays' pages, the HUD's drawing); a
// CockpitPainter paints a taken frame from those copies and the vessel's meshes, which do not change
// while the simulation lives. Both keep their storage, so once the sizes are seen a frame allocates
// nothing. RenderCockpitView (cockpit_view.h) is the two in a row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/cockpit/cockpit.h"
#include "sim/cockpit/eye_view.h"
#include "sim/cockpit/mfd.h"
#include "sim/gdi/surface.h"
#include "sim/pictures/raster.h"
#include "sim/world/mesh.h"
#include "sim/world/vessel.h"

namespace sim {

// Pixels in a Surface's layout (B, G, R, A, top row first) without a device context: a copy of one.
class PixelImage {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  const std::uint8_t* pixels() const { return pixels_.data(); }
  std::uint8_t* pixels() { return pixels_.data(); }
  // Takes width x height pixels; the storage of an earlier size is reused.
  void Resize(int width, int height);
  void CopyFrom(const Surface& surface);

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// What the cockpit screens show (cockpit_view.h).
struct CockpitScreens {
  const MfdSet* mfds = nullptr;
  const Surface* hud = nullptr;  // null: the HUD glass stays clear
};

class CockpitFrame {
 public:
  // The meshes of vessel must outlive the frame's painting (they live as long as the simulation).
  void Take(const Vessel& vessel, const Cockpit& cockpit, const CockpitScreens& screens, const CockpitCamera& camera);

  const CockpitCamera& camera() const { return camera_; }
  bool taken() const { return taken_; }

 private:
  friend class CockpitPainter;
  struct Group {
    const MeshGroup* group = nullptr;
    Vec3 shift;      // added to every vertex: the animations' pose and the mesh's offset
    int image = -1;  // the copy it is covered with; -1 for the group's flat colour
    bool glows = false;
    bool see_through_black = false;
  };
  // A texture, a display's page or the HUD, as it was at Take.
  int Copy(const void* source, const Surface* surface);
  int MfdPage(const MfdSet& mfds, int mfd, const void* screen);

  bool taken_ = false;
  CockpitCamera camera_{Vec3{}, Vec3{0, 0, 1}, CockpitCamera::kDefaultFovY, 1, 1};
  std::string title_;
  std::vector<Group> groups_;
  std::vector<const void*> sources_;  // what each image is a copy of
  std::vector<PixelImage> images_;
  std::size_t image_count_ = 0;
  Raster page_raster_{nullptr, 0, 0};  // the displays' pages are drawn with it, its depths kept
};

struct CoordinateCache;

class CockpitPainter {
 public:
  CockpitPainter();
  ~CockpitPainter();
  CockpitPainter(const CockpitPainter&) = delete;
  CockpitPainter& operator=(const CockpitPainter&) = delete;

  // Paints the frame into pixels of the frame's camera size; false (nothing painted) when that size is
  // not in 1..kMaxViewSide or nothing was taken.
  bool Paint(const CockpitFrame& frame, std::uint8_t* pixels);
  // Only the rows [top, top + rows) of it, into band (their pixels, the first of them first): painters
  // of their own, one a band, paint one frame together, and the bands are the whole picture's rows.
  bool Paint(const CockpitFrame& frame, std::uint8_t* band, int top, int rows);

 private:
  Raster raster_{nullptr, 0, 0};
  std::vector<MeshVertex> posed_;
  std::unique_ptr<CoordinateCache> cache_;  // texture coordinates shared by neighbouring pixels
};

}  // namespace sim
